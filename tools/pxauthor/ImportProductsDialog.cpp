/*
 * Lets an author pick a product sheet, see how its columns map to a template's panes, and import
 * it as one command on the title. Browse hands the chosen file to LoadSheet, which reads it into
 * m_sheet and refills the key choices. ShowMapping then derives m_map from the header row, the
 * template and the key column, and fills the preview. Import uses that same m_sheet and m_map, so
 * it follows the mapping last shown. Only ShowMapping turns the Import button on, and Import does
 * nothing while the button is off.
 */
#include "tools/pxauthor/ImportProductsDialog.h"

#include "authoring/OpenTitle.h"
#include "platform/WinPath.h"
#include "platform/ui/UiService.h"
#include "sheets/ReadSheet.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/TitleActions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Limits the preview only; the import command is given the whole sheet.
constexpr int kPreviewRows = 20;

// Keeps the trailing backslash, so "C:\Data\list.csv" gives "C:\Data\". A name without a backslash
// gives an empty string.
QString FolderOf(const QString& windowsPath)
{
    const int slash = windowsPath.lastIndexOf('\\');
    return slash < 0 ? QString() : windowsPath.left(slash + 1);
}

}  // namespace

// The signals are connected last, so filling the template list here does not run ShowMapping
// before the other widgets exist.
ImportProductsDialog::ImportProductsDialog(OpenTitle& title, QWidget* parent) : QDialog(parent), m_title(title)
{
    setWindowTitle("Import Products");
    setAccessibleName("Import Products");
    m_path = new QLineEdit(this);
    m_path->setAccessibleName("Product sheet");
    m_path->setReadOnly(true);
    auto* browse = new QPushButton("&Browse...", this);
    browse->setObjectName("cmdBrowse");
    browse->setAccessibleName("Choose the product sheet");
    m_template = new QComboBox(this);
    m_template->setAccessibleName("Template");
    for (const TemplateEntry& t : m_title.Templates())
        m_template->addItem(QString::fromStdString(t.Name), t.TemplateId);
    const int item = m_template->findText("Item with Picture Right");
    // findText gives -1 when the title has no template of this name; the combo box then stays on
    // its first entry.
    if (item >= 0)
        m_template->setCurrentIndex(item);
    m_key = new QComboBox(this);
    m_key->setAccessibleName("Key column");
    m_removeGone = new QCheckBox("&Remove the pages of keys no longer in the sheet", this);
    m_removeGone->setAccessibleName("Remove the pages of keys no longer in the sheet");
    m_problems = new QLabel(this);
    m_problems->setWordWrap(true);
    m_problems->setAccessibleName("Mapping problems");
    m_preview = new QTableWidget(this);
    m_preview->setAccessibleName("Mapping of the first rows");
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->hide();
    m_report = new QPlainTextEdit(this);
    m_report->setAccessibleName("Import report");
    m_report->setReadOnly(true);
    m_report->setPlaceholderText("The report of the import comes here.");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout;
    // A row of a layout gets no buddy from the form: the label is given one.
    auto* sheetLabel = new QLabel("Product &sheet:", this);
    sheetLabel->setBuddy(m_path);
    form->addRow(sheetLabel, fileRow);
    form->addRow("&Template:", m_template);
    form->addRow("&Key column:", m_key);
    form->addRow("", m_removeGone);
    auto* buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton("&Import", QDialogButtonBox::AcceptRole);
    m_import->setAccessibleName("Import");
    m_import->setEnabled(false);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setAccessibleName("Close");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Mapping of the first rows (nothing is written before Import):", this));
    layout->addWidget(m_preview, 3);
    layout->addWidget(m_problems);
    layout->addWidget(m_report, 1);
    layout->addWidget(buttons);
    resize(820, 560);

    connect(browse, &QPushButton::clicked, this, &ImportProductsDialog::Browse);
    connect(m_template, &QComboBox::currentIndexChanged, this, &ImportProductsDialog::ShowMapping);
    connect(m_key, &QComboBox::currentIndexChanged, this, &ImportProductsDialog::ShowMapping);
    // Nothing is connected to the button box's accepted signal, so the dialog stays open after an
    // import and its report can be read.
    connect(m_import, &QPushButton::clicked, this, &ImportProductsDialog::Import);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads back the id stored with the combo box entry. With no templates the data is invalid and the
// result is 0.
std::int32_t ImportProductsDialog::TemplateId() const
{
    return m_template->currentData().toInt();
}

void ImportProductsDialog::Browse()
{
    FileDialogRequest request;
    request.filter = "Product Sheets (*.CSV;*.TSV;*.TXT;*.XLSX;*.ODS)|*.CSV;*.TSV;*.TXT;*.XLSX;*.ODS|All Files (*.*)|*.*";
    request.flags = DlgFileMustExist | DlgHideReadOnly;
    // Without a chosen file, the sheet already loaded and its mapping stay as they are.
    if (const auto chosen = Ui().ShowOpenDialog(request))
        LoadSheet(QString::fromStdString(*chosen));
}

void ImportProductsDialog::LoadSheet(const QString& file)
{
    m_file = file;
    m_path->setText(file);
    // Only the reading needs the host's form of the path. m_file keeps the Windows form, because
    // FolderOf splits it at backslashes.
    m_sheet = ReadSheetFile(HostFromWindows(file.toStdString()));
    m_report->clear();
    // Clearing and refilling the key list would otherwise run ShowMapping on a half-filled list;
    // the call at the end runs it once.
    const QSignalBlocker quiet(m_key);
    m_key->clear();
    // The empty data, not the text, marks the choice of no key; ShowMapping passes it on as an
    // empty column name.
    m_key->addItem("(none: every row adds a page)", QString());
    // A blank header is left out, since its empty data could not be told from the "none" entry. A
    // sheet with an error or no rows offers only that entry.
    if (m_sheet.Error.empty() && !m_sheet.Rows.empty())
        for (const std::string& header : m_sheet.Rows.front())
            if (!header.empty())
                m_key->addItem(QString::fromStdString(header), QString::fromStdString(header));
    ShowMapping();
}

// Starts by emptying the table and turning Import off, so that every early return leaves nothing
// to import from an earlier mapping.
void ImportProductsDialog::ShowMapping()
{
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    m_import->setEnabled(false);
    if (m_file.isEmpty())
        return;
    if (!m_sheet.Error.empty() || m_sheet.Rows.empty()) {
        m_problems->setText(m_sheet.Error.empty() ? "The sheet has no rows." : QString::fromStdString(m_sheet.Error));
        return;
    }
    const SheetRow& headers = m_sheet.Rows.front();
    const auto panes = TemplatePaneNames(m_title.Project(), TemplateId());
    std::vector<std::string> names;
    for (const auto& [name, picture] : panes)
        names.push_back(name);
    // Made anew at each change of sheet, template or key, and kept because Import passes it to the
    // command.
    m_map = MapByHeaders(headers, names, m_key->currentData().toString().toStdString());

    // One column a mapped part, its value on each of the first rows.
    std::vector<std::pair<QString, std::string>> parts = {{"Title", m_map.Title}, {"Context String", m_map.ContextString}};
    for (const PaneMapping& pane : m_map.Panes)
        parts.emplace_back(QString::fromStdString(pane.Pane), pane.Value);
    parts.insert(parts.end(), {{"Keywords", m_map.Keywords}, {"Category", m_map.Category}, {"Search Groups", m_map.SearchGroups}});
    // Parts with no mapped value get no column. With only Title and Category mapped and no key,
    // the columns are Row, Title and Category.
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const auto& p) { return p.second.empty(); }), parts.end());
    QStringList labels = {"Row"};
    if (!m_map.KeyColumn.empty())
        labels << "Key";
    for (const auto& part : parts)
        labels << part.first;
    m_preview->setColumnCount(static_cast<int>(labels.size()));
    m_preview->setHorizontalHeaderLabels(labels);
    const int keyColumn = m_map.KeyColumn.empty() ? -1 : FindColumn(headers, m_map.KeyColumn);
    // The header row is not counted: 6 rows give 5 preview rows, 31 give 20, and a sheet of
    // headers alone gives 0. The check for an empty sheet above keeps this from going below 0.
    const int rows = std::min<int>(kPreviewRows, static_cast<int>(m_sheet.Rows.size()) - 1);
    m_preview->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const SheetRow& row = m_sheet.Rows[static_cast<std::size_t>(r) + 1];
        int c = 0;
        // Numbers the rows from 1 with the headers as row 1, so the first data row (r = 0) shows
        // as 2.
        m_preview->setItem(r, c++, new QTableWidgetItem(QString::number(r + 2)));
        if (keyColumn >= 0)
            m_preview->setItem(r, c++, new QTableWidgetItem(QString::fromStdString(CellOf(row, static_cast<std::size_t>(keyColumn)))));
        // simplified() turns line breaks and runs of spaces into single spaces to keep each cell
        // on one line; m_map itself is not changed.
        for (const auto& part : parts)
            m_preview->setItem(r, c++, new QTableWidgetItem(QString::fromStdString(ExpandValue(part.second, headers, row)).simplified()));
    }
    m_preview->resizeColumnsToContents();
    const std::vector<std::string> problems = CheckMap(m_map, headers, panes);
    QString text;
    for (const std::string& problem : problems)
        text += QString::fromStdString(problem) + "\n";
    const QString shown = QString("%1 rows in the sheet (%2).").arg(m_sheet.Rows.size() - 1).arg(QString::fromStdString(m_sheet.Encoding));
    m_problems->setText(text.isEmpty() ? shown : text.trimmed());
    // A single problem is enough to block the import, as is a read-only title.
    m_import->setEnabled(problems.empty() && !m_title.ReadOnly());
}

// Callable from outside the dialog as well as from the button, so it checks the button's state to
// be sure that ShowMapping accepted the current mapping.
bool ImportProductsDialog::Import()
{
    if (!m_import->isEnabled())
        return false;
    ImportOptions options;
    options.TemplateId = TemplateId();
    options.SheetFolder = FolderOf(m_file).toStdString();
    options.TitleFolder = FolderOf(QString::fromStdString(m_title.TitleFile())).toStdString();
    options.RemoveGone = m_removeGone->isChecked();
    auto command = std::make_unique<ImportProductsCommand>(m_sheet, m_map, options);
    // Fetched before the command is moved into Do, because the report's text is read only
    // afterwards.
    const auto report = command->ReportHandle();
    Ui().SetBusyCursor(true);
    const Outcome done = m_title.Do(std::move(command));
    Ui().SetBusyCursor(false);
    if (!done.Ok()) {
        m_report->setPlainText("Nothing was imported: " + QString::fromStdString(done.Failure() ? done.Failure()->text : "the import failed."));
        return false;
    }
    m_report->setPlainText(QString::fromStdString(report->Text()));
    return true;
}

// The action keeps references to the window and the title, so the title must live as long as the
// action can be triggered. Each use makes a new dialog, so no sheet or mapping carries over from
// the last one.
void AddImportProductsAction(MainWindow& window, OpenTitle& title)
{
    QAction* action = MenuOf(window, "&Title")->addAction("Import &Products...");
    action->setObjectName("mnuImportProducts");
    QObject::connect(action, &QAction::triggered, &window, [&window, &title] {
        if (!title.IsOpen())
            return;
        ImportProductsDialog dialog(title, &window);
        dialog.exec();
    });
}
