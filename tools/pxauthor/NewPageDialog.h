#pragma once
// The "New Page" dialog: the title's templates, each with a small drawing of
// its panes, and the new page's title.
#include "TemplateLayout.h"

#include <QDialog>
#include <QSize>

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
    // layouts: what each template's drawing shows (by Template ID; one without shows a bare page).
    NewPageDialog(const std::vector<TemplateEntry>& templates, const std::vector<TemplateLayout>& layouts,
                  std::int32_t chosenTemplateId, QWidget* parent = nullptr);
    NewPageDialog(const std::vector<TemplateEntry>& templates, std::int32_t chosenTemplateId, QWidget* parent = nullptr);
    // The logical size of a template's drawing.
    static constexpr QSize kIconSize{64, 48};
    std::int32_t TemplateId() const;
    std::string PageTitle() const;

private:
    std::vector<std::int32_t> m_templateIds;  // in list order
    QListWidget* m_templateList;
    QLineEdit* m_title;
};
