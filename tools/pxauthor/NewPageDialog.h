#pragma once
// The "New Page" dialog: the title's templates and the new page's title.
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

struct TemplateEntry;

class QLineEdit;
class QListWidget;

class NewPageDialog : public QDialog {
    Q_OBJECT
public:
    // chosenTemplateId: the template chosen at first (0: the first with a text pane).
    NewPageDialog(const std::vector<TemplateEntry>& templates, std::int32_t chosenTemplateId, QWidget* parent = nullptr);
    std::int32_t TemplateId() const;
    std::string PageTitle() const;

private:
    std::vector<std::int32_t> m_templateIds;  // in list order
    QListWidget* m_templateList;
    QLineEdit* m_title;
};
