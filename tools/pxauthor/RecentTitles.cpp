/*
 * Keeps a short list of titles in a text file and edits it in memory. WithTitleFirst and
 * WithoutTitle only return a changed list; it lasts once the caller hands it to WriteRecentTitles.
 * Reading applies the same limit and the same case-blind comparison as the edits, so a file
 * changed by hand still gives a list that keeps the rules.
 */
#include "tools/pxauthor/RecentTitles.h"

#include "platform/TextCase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

bool SameTitle(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

}  // namespace

std::string RecentTitlesFile()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return QDir(config).filePath("Pandrel Author/Recent Titles.txt").toStdString();
}

std::vector<std::string> ReadRecentTitles()
{
    std::vector<std::string> titles;
    // An empty file name fails to open, which gives the empty list.
    QFile f(QString::fromStdString(RecentTitlesFile()));
    if (!f.open(QIODevice::ReadOnly))
        return titles;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Trimming removes the CR of a file saved with CRLF; the empty piece after the last LF is
        // skipped below.
        const std::string title = line.trimmed().toStdString();
        const bool known = std::any_of(titles.begin(), titles.end(), [&](const std::string& t) { return SameTitle(t, title); });
        if (!title.empty() && !known && titles.size() < static_cast<size_t>(kMostRecentTitles))
            titles.push_back(title);
    }
    return titles;
}

bool WriteRecentTitles(const std::vector<std::string>& titles)
{
    const QString file = QString::fromStdString(RecentTitlesFile());
    // The folder is made first, as QSaveFile does not create it.
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path()))
        return false;
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const std::string& title : titles)
        f.write(QByteArray::fromStdString(title) + '\n');
    // The old list is replaced only here, and a failed write above shows up as false.
    return f.commit();
}

std::vector<std::string> WithTitleFirst(std::vector<std::string> titles, const std::string& title)
{
    // Removing first avoids a duplicate and lets the new spelling win. With ten other titles the
    // insertion makes eleven, and the last is cut.
    titles = WithoutTitle(std::move(titles), title);
    titles.insert(titles.begin(), title);
    if (titles.size() > static_cast<size_t>(kMostRecentTitles))
        titles.resize(kMostRecentTitles);
    return titles;
}

std::vector<std::string> WithoutTitle(std::vector<std::string> titles, const std::string& title)
{
    std::erase_if(titles, [&](const std::string& t) { return SameTitle(t, title); });
    return titles;
}
