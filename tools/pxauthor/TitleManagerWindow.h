#pragma once
// The Title Manager's window: names the title it was started with and says
// whether that project file exists.
#include <QWidget>

#include <string>

class QLabel;

class TitleManagerWindow : public QWidget {
    Q_OBJECT
public:
    // titleFile: the title's project file as Windows text; empty when none was given.
    explicit TitleManagerWindow(const std::string& titleFile, QWidget* parent = nullptr);

private:
    QLabel* m_title;
    QLabel* m_status;
};
