#include "platform/widgets/QtUi.h"

#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QString CaseFreePattern(const std::string& pattern)
{
    QString out;
    for (QChar c : QString::fromStdString(pattern)) {
        if (c.isLetter())
            out += QStringLiteral("[%1%2]").arg(c.toLower()).arg(c.toUpper());
        else
            out += c;
    }
    return out;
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

std::optional<std::string> RunDialog(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : ((request.flags & DlgFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (!(request.flags & DlgOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(QtNameFilters(request.filter));
    QString dir = HostDirOf(request.initialDir);
    if (!request.fileName.empty()) {
        try {
            const QString host = QString::fromStdString(HostFromWindows(request.fileName));
            dialog.selectFile(host);
        } catch (...) {
        }
    }
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    try {
        return WindowsFromHost(dialog.selectedFiles().first().toStdString());
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

QStringList QtNameFilters(const std::string& windowsFilter)
{
    QStringList filters;
    for (const FilterEntry& e : ParseFileFilter(windowsFilter)) {
        QStringList pats;
        size_t pos = 0;
        while (pos <= e.patterns.size()) {
            size_t end = e.patterns.find(';', pos);
            if (end == std::string::npos)
                end = e.patterns.size();
            if (end > pos)
                pats << CaseFreePattern(e.patterns.substr(pos, end - pos));
            pos = end + 1;
        }
        QString desc = QString::fromStdString(e.description);
        const int paren = desc.indexOf('(');
        if (paren > 0)
            desc = desc.left(paren).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(desc, pats.join(' '));
    }
    return filters;
}

MsgResult QtUi::ShowMessage(const MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(request.caption.empty() ? ProgramExeName() : request.caption));
    box.setText(QString::fromStdString(request.text));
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
