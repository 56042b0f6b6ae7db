#include "platform/widgets/QtUi.h"

#include "platform/ProgramInfo.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/WinPath.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QFileSystemModel>
#include <QImageReader>
#include <QPixmap>
#include <QFontDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>

namespace {

// Shows the files of the chosen type, matching its patterns as Windows does,
// without regard to letter case (the file system model's own name filters
// are case-sensitive here and take only blank-separated patterns).
class TypeFilter : public QSortFilterProxyModel {
public:
    TypeFilter(QObject* parent, std::vector<FilterEntry> entries, QStringList names)
        : QSortFilterProxyModel(parent), m_entries(std::move(entries)), m_names(std::move(names))
    {
    }

    void choose(const QString& name)
    {
        if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
            files->setNameFilters({});
        const qsizetype i = m_names.indexOf(name);
        m_patterns = i >= 0 && i < qsizetype(m_entries.size()) ? m_entries[size_t(i)].patterns : std::string();
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (!files || m_patterns.empty() || files->isDir(index))
            return true;
        return MatchesFilterPatterns(files->fileName(index).toStdString(), m_patterns);
    }

private:
    std::vector<FilterEntry> m_entries;
    QStringList m_names;
    std::string m_patterns;
};

// The folder itself when it exists, else the nearest one above it.
std::string NearestFolderOf(const std::string& windowsDir)
{
    if (windowsDir.empty())
        return {};
    try {
        const std::string nearest = NearestExistingFolder(FullWindowsPath(windowsDir));
        return nearest.empty() ? windowsDir : nearest;
    } catch (...) {
        return windowsDir;
    }
}

QString HostDirOf(const std::string& windowsDir)
{
    if (windowsDir.empty())
        return {};
    try {
        return QString::fromStdString(HostFromWindows(windowsDir));
    } catch (...) {
        return {};
    }
}

// A preview of the picture file the dialog points at, to the right of its list.
void AddPicturePreview(QFileDialog& dialog)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName("lblPreview");
    preview->setAccessibleName("Preview");
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    const int side = QFontMetrics(dialog.font()).height() * 12;
    preview->setFixedSize(side, side);
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview, side](const QString& path) {
        QImageReader reader(path);
        const QSize size = reader.size();
        // Only what reads quickly: a preview never holds the dialog up.
        if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > 40'000'000) {
            preview->setPixmap({});
            preview->setText(size.isValid() ? QObject::tr("Too large to preview") : QString());
            return;
        }
        reader.setScaledSize(size.scaled(side - 4, side - 4, Qt::KeepAspectRatio).expandedTo({1, 1}));
        const QImage image = reader.read();
        preview->setText(image.isNull() ? QObject::tr("No preview") : QString());
        preview->setPixmap(QPixmap::fromImage(image));
    });
}

std::optional<std::string> RunDialog(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : ((request.flags & DlgFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (!(request.flags & DlgOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList names = QtNameFilters(request.filter);
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        auto* types = new TypeFilter(&dialog, ParseFileFilter(request.filter), names);
        dialog.setProxyModel(types);
        QObject::connect(&dialog, &QFileDialog::filterSelected, types, [types](const QString& name) { types->choose(name); });
        types->choose(dialog.selectedNameFilter());
    }
    // It starts where the request points: the named file's folder (or the
    // nearest one above it that exists), else the starting folder.
    QString dir = HostDirOf(NearestFolderOf(request.initialDir));
    QString file;
    if (!request.fileName.empty()) {
        const QString named = HostDirOf(NearestFolderOf(DirectoryPart(request.fileName)));
        if (!named.isEmpty())
            dir = named;
        file = QString::fromStdString(FileNamePart(request.fileName));
    }
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    if (!file.isEmpty())
        dialog.selectFile(file);
    // The drives there are, and the places the caller offers, in the side
    // bar; the folder shown is named in Windows terms too, as the wizard names it.
    QList<QUrl> places;
    for (const std::string& place : request.places)
        if (const QString host = HostDirOf(place); !host.isEmpty() && QFileInfo(host).isDir())
            places << QUrl::fromLocalFile(host);
    for (const auto& [letter, host] : CurrentDriveTable())
        if (QFileInfo(QString::fromStdString(host)).isDir())
            places << QUrl::fromLocalFile(QString::fromStdString(host));
    dialog.setSidebarUrls(places);
    const auto nameFolder = [&dialog](const QString& host) {
        try {
            dialog.setLabelText(QFileDialog::LookIn,
                                QString::fromStdString(WindowsFromHost(QDir::cleanPath(host).toStdString())));
        } catch (...) {
            dialog.setLabelText(QFileDialog::LookIn, QFileDialog::tr("Look in:"));
        }
    };
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, nameFolder);
    nameFolder(dialog.directory().absolutePath());
    if (request.picturePreview)
        AddPicturePreview(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    try {
        return WindowsFromHost(dialog.selectedFiles().first().toStdString());
    } catch (...) {
        return std::nullopt;
    }
}

// A message box whose text never loses a pixel to rounding: the box sizes
// itself after every layout request, in logical pixels; at a fractional
// scale its label can come out a pixel short of what its lines need.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override
    {
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show || event->type() == QEvent::Resize)
            fitText();
        return done;
    }

private:
    void fitText()
    {
        auto* label = findChild<QLabel*>("qt_msgbox_label");
        if (!label)
            return;
        // The label's own minimum, which the box's next sizing keeps.
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() && needed > label->minimumHeight())
                label->setMinimumHeight(needed);
        } else {
            // Only a rounding shortfall: while the box measures itself its
            // label is briefly unwrapped and narrower by far.
            const int needed = label->sizeHint().width();
            if (needed > label->width() && needed <= label->width() + 2 && needed > label->minimumWidth())
                label->setMinimumWidth(needed);
        }
    }
};

}  // namespace

int CaptionWidth(const QString& caption)
{
    // Title bars use a bold face, and keep room for the window's icon and
    // its buttons at either end.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + 6 * QFontMetrics(font).height();
}

QStringList QtNameFilters(const std::string& windowsFilter)
{
    QStringList names;
    for (const FilterEntry& e : ParseFileFilter(windowsFilter))
        names << QString::fromStdString(e.description);
    return names;
}

MsgResult QtUi::ShowMessage(const MessageRequest& request)
{
    MessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(request.caption.empty() ? ProgramExeName() : request.caption));
    // A long path may break after any of its backslashes (a zero-width space
    // there), so that it wraps inside the screen rather than widen the box.
    box.setText(QString::fromStdString(request.text).replace('\\', QStringLiteral("\\\u200B")));
    switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (request.buttons) {
    case MsgButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    // As wide as its caption, whose width a window manager would otherwise
    // cut to the box's: a blank row of that width under the text. The box
    // still sizes itself, wrapping a long text, from its own measure.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int wanted = CaptionWidth(box.windowTitle()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
        // Room the box gains goes to the text.
        if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"); label && grid->indexOf(label) >= 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
            grid->setRowStretch(row, 1);
            grid->setColumnStretch(column, 1);
        }
    }
    // The button Enter presses, as Windows numbers them: the first unless asked.
    if (request.defaultButton == 2 && request.buttons == MsgButtons::OKCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    else if (request.defaultButton == 2 && request.buttons != MsgButtons::OK)
        box.setDefaultButton(QMessageBox::No);
    else if (request.defaultButton == 3 && request.buttons == MsgButtons::YesNoCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    else
        box.setDefaultButton(request.buttons == MsgButtons::OK || request.buttons == MsgButtons::OKCancel
                                 ? QMessageBox::Ok
                                 : QMessageBox::Yes);
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    switch (r) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default:
        // A box closed from its frame answers Cancel where it has one, else OK.
        if (request.buttons == MsgButtons::YesNo)
            return MsgResult::No;
        return request.buttons == MsgButtons::OK ? MsgResult::OK : MsgResult::Cancel;
    }
}

std::optional<std::string> QtUi::ShowOpenDialog(const FileDialogRequest& request) { return RunDialog(request, false); }
std::optional<std::string> QtUi::ShowSaveDialog(const FileDialogRequest& request) { return RunDialog(request, true); }

void QtUi::Beep() { QApplication::beep(); }

void QtUi::SetBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

std::optional<FontChoice> QtUi::ChooseFont(const FontChoice& current)
{
    QFont font(QString::fromStdString(current.family));
    if (current.points > 0)
        font.setPointSizeF(current.points);
    font.setBold(current.bold);
    font.setItalic(current.italic);
    font.setUnderline(current.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow(), "Font");
    if (!ok)
        return std::nullopt;
    return FontChoice{chosen.family().toStdString(), chosen.pointSizeF(), chosen.bold(), chosen.italic(), chosen.underline()};
}

std::optional<RgbColour> QtUi::ChooseColour(const RgbColour& current)
{
    const QColor chosen = QColorDialog::getColor(QColor(current.red, current.green, current.blue),
                                                 QApplication::activeWindow(), "Colour");
    if (!chosen.isValid())
        return std::nullopt;
    return RgbColour{chosen.red(), chosen.green(), chosen.blue()};
}
