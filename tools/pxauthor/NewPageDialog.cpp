/*
 * Lists the templates with a drawn icon and a summary of their panes, and asks for a page title.
 * The constructor records each template's ID in the order of the list rows, and TemplateId later
 * uses the current row to look the ID up. OK depends on the title alone, which PageTitle returns
 * trimmed as the check on OK sees it.
 */
#include "NewPageDialog.h"

#include "TemplateIcon.h"

#include "authoring/OpenTitle.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Kinds with a count of zero are left out: 2 text and 1 picture panes give "2 text, 1 picture",
// and 1 text pane alone gives "1 text".
QString PanesText(const TemplateEntry& t)
{
    QStringList parts;
    if (t.TextPanes > 0)
        parts << QString("%1 text").arg(t.TextPanes);
    if (t.PicturePanes > 0)
        parts << QString("%1 picture").arg(t.PicturePanes);
    return parts.isEmpty() ? QString("no panes") : parts.join(", ");
}

// The drawing at 1x, 2x and the screen's ratio, so that Qt picks a crisp one
// on every screen the dialog may be moved to.
QIcon TemplateIcon(const TemplateLayout& layout, qreal devicePixelRatio)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(DrawTemplateIcon(layout, NewPageDialog::kIconSize, ratio)));
    // A third drawing is made only for a ratio such as 1.5; at 1 or 2 it would repeat one already
    // added.
    if (!qFuzzyCompare(devicePixelRatio, 1.0) && !qFuzzyCompare(devicePixelRatio, 2.0))
        icon.addPixmap(QPixmap::fromImage(DrawTemplateIcon(layout, NewPageDialog::kIconSize, devicePixelRatio)));
    return icon;
}

}  // namespace

// With no layouts given, every template is drawn from its bare layout.
NewPageDialog::NewPageDialog(const std::vector<TemplateEntry>& templates, std::int32_t chosenTemplateId, QWidget* parent)
    : NewPageDialog(templates, {}, chosenTemplateId, parent)
{
}

NewPageDialog::NewPageDialog(const std::vector<TemplateEntry>& templates, const std::vector<TemplateLayout>& layouts,
                             std::int32_t chosenTemplateId, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("dlgNewPage");
    setWindowTitle("New Page");

    m_templateList = new QListWidget(this);
    m_templateList->setObjectName("lstTemplates");
    m_templateList->setAccessibleName("Templates");
    m_templateList->setIconSize(kIconSize);
    m_templateList->setSpacing(2);
    const qreal ratio = devicePixelRatioF();
    int chosen = -1;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const TemplateEntry& t = templates[i];
        // Pushed once for each row added, so that row numbers and places in m_templateIds stay
        // equal; sorting or skipping rows would break TemplateId.
        m_templateIds.push_back(t.TemplateId);
        TemplateLayout bare;
        bare.TemplateId = t.TemplateId;
        // Points at the bare layout until a match is found. If several layouts carry the same ID,
        // the last one is drawn.
        const TemplateLayout* layout = &bare;
        for (const TemplateLayout& l : layouts)
            if (l.TemplateId == t.TemplateId)
                layout = &l;
        m_templateList->addItem(new QListWidgetItem(TemplateIcon(*layout, ratio),
                                                    QString::fromStdString(t.Name) + "  (" + PanesText(t) + ")"));
        // With chosenTemplateId 0 and templates of 0, 1 and 2 text panes, row 1 is chosen: row 0
        // has no text, and by row 2 chosen is no longer negative. A non-zero ID that no template
        // has leaves chosen at -1, and the list falls back to row 0.
        if (t.TemplateId == chosenTemplateId || (chosenTemplateId == 0 && chosen < 0 && t.TextPanes > 0))
            chosen = static_cast<int>(i);
    }
    m_templateList->setCurrentRow(chosen >= 0 ? chosen : 0);

    m_title = new QLineEdit(this);
    m_title->setObjectName("txtPageTitle");
    m_title->setAccessibleName("Page title");
    auto* titleLabel = new QLabel("Page &title:", this);
    titleLabel->setBuddy(m_title);
    auto* templatesLabel = new QLabel("T&emplate:", this);
    templatesLabel->setBuddy(m_templateList);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttons");
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setEnabled(false);
    connect(m_title, &QLineEdit::textChanged, this, [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(templatesLabel);
    layout->addWidget(m_templateList);
    layout->addWidget(titleLabel);
    layout->addWidget(m_title);
    layout->addWidget(buttons);
    m_title->setFocus();
    resize(420, 400);
}

std::int32_t NewPageDialog::TemplateId() const
{
    const int row = m_templateList->currentRow();
    // The current row is -1 when the list is empty, so 0 stands for no template.
    return row >= 0 && row < static_cast<int>(m_templateIds.size()) ? m_templateIds[row] : 0;
}

std::string NewPageDialog::PageTitle() const
{
    return m_title->text().trimmed().toStdString();
}
