/*
 * Shows the facts of an open title as a form of read-only fields. The constructor reads them from
 * the title once and copies them into the fields, so the dialog is a snapshot and edits made
 * afterwards do not reach it. The path of the compiled title is worked out from the title's own
 * path and then looked up on disk.
 */
#include "tools/pxauthor/TitlePropertiesDialog.h"

#include "authoring/OpenTitle.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "settings/TitlePaths.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the name and does not look at the disk: the path comes back whether or not the title was
// built. The dialog makes that test itself.
std::string CompiledTitlePath(const std::string& titleFile)
{
    return TitleBasePath(titleFile) + ".P14";
}

TitlePropertiesDialog::TitlePropertiesDialog(OpenTitle& title, QWidget* parent) : QDialog(parent)
{
    setObjectName("dlgTitleProperties");
    setWindowTitle("Title Properties");
    const std::vector<PageEntry> pages = title.Pages();
    std::string home = "(none)";
    // The loop runs to the end, so with two pages flagged the later one is shown; with none,
    // "(none)" stays.
    for (const PageEntry& page : pages)
        if (page.IsHomePage)
            home = page.Title + " (" + page.ContextString + ")";
    const std::string compiled = CompiledTitlePath(title.TitleFile());

    auto* form = new QFormLayout;
    const auto add = [&](const char* name, const char* label, const QString& value) {
        auto* field = new QLineEdit(value, this);
        field->setObjectName(name);
        field->setReadOnly(true);
        // A screen reader gets the label without its mnemonic and colon: "Title &file:" becomes
        // "Title file". The last character is cut unseen, so a label passed in has to end in its
        // colon.
        QString accessible = QString(label).remove('&');
        accessible.chop(1);  // the colon
        field->setAccessibleName(accessible);
        // A path longer than the field then shows its start rather than its end.
        field->setCursorPosition(0);
        field->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
        auto* caption = new QLabel(label, this);
        // The label's mnemonic moves the focus to the field, from where its text can be copied.
        caption->setBuddy(field);
        form->addRow(caption, field);
    };
    add("txtTitleFile", "Title &file:", QString::fromStdString(title.TitleFile()));
    add("txtFolder", "F&older:", QString::fromStdString(DirectoryPart(title.TitleFile())));
    add("txtPages", "&Pages:", QString::number(pages.size()));
    add("txtHomePage", "&Home page:", QString::fromStdString(home));
    add("txtCompiledTitle", "&Compiled title:",
        QString::fromStdString(compiled) + (FileExists(compiled) ? "" : " (not built yet)"));
    add("txtAccess", "&Access:", title.ReadOnly() ? "read-only" : "read and write");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName("buttons");
    buttons->button(QDialogButtonBox::Close)->setAccessibleName("Close");
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
