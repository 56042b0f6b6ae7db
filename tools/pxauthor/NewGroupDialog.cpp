/*
 * Asks for a single name and keeps OK disabled while the field is blank after trimming. Callers
 * read GroupName once the dialog has been accepted.
 */
#include "NewGroupDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewGroupDialog::NewGroupDialog(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName("dlgNewGroup");
    setWindowTitle(caption);
    m_name = new QLineEdit(this);
    m_name->setObjectName("txtGroupName");
    m_name->setAccessibleName("Group name");
    auto* label = new QLabel("Group &name:", this);
    label->setBuddy(m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    // The field starts empty and textChanged comes only with a change, so the first state has to
    // be set by hand.
    ok->setEnabled(false);
    connect(m_name, &QLineEdit::textChanged, this, [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
    m_name->setFocus();
}

std::string NewGroupDialog::GroupName() const
{
    // Trimmed in the same way as the check on OK, so an accepted dialog gives a non-empty name: "
    // Maps " gives "Maps".
    return m_name->text().trimmed().toStdString();
}
