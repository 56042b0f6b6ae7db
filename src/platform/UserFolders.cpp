/*
 * Finds the documents folder through Qt and derives the titles folder from it, as Windows text or
 * as a directory to create. An empty documents path means there is no home.
 */
#include "platform/UserFolders.h"

#include "platform/RuntimeError.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QStandardPaths>

std::string UserDocumentsFolder()
{
    // A root home counts as missing only when HOME is unset or empty; HOME=/ is accepted.
    if (QDir::homePath() == QDir::rootPath() && qEnvironmentVariableIsEmpty("HOME"))
        return {};
    // Qt reads the desktop's user-dirs.dirs and falls back to ~/Documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? std::string() : QDir::cleanPath(documents).toStdString();
}

std::string UserTitlesFolder()
{
    const std::string documents = UserDocumentsFolder();
    if (documents.empty())
        return {};
    try {
        return WindowsFromHost(documents + "/" + kUserTitlesFolderName);
    } catch (const RuntimeError&) {
        // No drive covers the folder, which the caller sees as "".
        return {};
    }
}

void MakeUserTitlesFolder()
{
    const std::string documents = UserDocumentsFolder();
    if (documents.empty())
        RaiseError(ErrPathNotFound, "the home folder");
    const QString titles = QString::fromStdString(documents + "/" + kUserTitlesFolderName);
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(titles))
        RaiseError(ErrPermissionDenied, titles.toStdString());
}
