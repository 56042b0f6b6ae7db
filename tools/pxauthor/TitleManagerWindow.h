#pragma once
// The Title Manager's window: names the title it was started with and says
// whether that project file exists.
#include <QWidget>

#include <string>

class QLabel;

// "<title base name> - Pandrel Author" ("Shop - Pandrel Author" for
// E:\Titles\Shop.PXA); the program's own name without a title.
QString TitleManagerCaption(const std::string& titleFile);

class TitleManagerWindow : public QWidget {
    Q_OBJECT
public:
    // titleFile: the title's project file as Windows text; empty when none was given.
    explicit TitleManagerWindow(const std::string& titleFile, QWidget* parent = nullptr);

private:
    QLabel* m_title;
    QLabel* m_status;
};
