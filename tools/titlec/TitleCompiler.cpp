#include "tools/titlec/TitleCompiler.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/FolderBounds.h"
#include "platform/HostFiles.h"
#include "platform/NameRules.h"
#include "platform/ShownText.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/ShownText.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "rtf/TopicFile.h"
#include "compiled/CompiledTitle.h"
#include "engine/Sqlite.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

// ---- SQLite failures as the compiler reports them ----------------------------

std::string WhatFailed(SqliteOperation operation)
{
    switch (operation) {
    case SqliteOperation::Open: return "cannot open the new compiled title";
    case SqliteOperation::Prepare: return "cannot prepare a statement";
    case SqliteOperation::Bind: return "cannot bind a value";
    case SqliteOperation::Close: return "cannot finish the compiled title";
    case SqliteOperation::Exec:
    case SqliteOperation::Step: break;
    }
    return "cannot write the compiled title";
}

// The temporary files being written, for the signal handler that removes
// them when the compiler is stopped; fixed room, as a handler may not allocate.
constexpr int kMaxTemporaries = 4;
constexpr std::size_t kMaxTemporaryPath = 4096;
char g_temporaries[kMaxTemporaries][kMaxTemporaryPath];
volatile sig_atomic_t g_temporaryUsed[kMaxTemporaries];

int RegisterTemporary(const std::string& path)
{
    if (path.size() >= kMaxTemporaryPath)
        return -1;
    for (int i = 0; i < kMaxTemporaries; ++i) {
        if (g_temporaryUsed[i])
            continue;
        std::memcpy(g_temporaries[i], path.c_str(), path.size() + 1);
        g_temporaryUsed[i] = 1;
        return i;
    }
    return -1;
}

void UnregisterTemporary(int slot)
{
    if (slot >= 0)
        g_temporaryUsed[slot] = 0;
}

extern "C" void RemoveTemporariesAndEnd(int signal)
{
    for (int i = 0; i < kMaxTemporaries; ++i)
        if (g_temporaryUsed[i])
            ::unlink(g_temporaries[i]);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// ---- Output files: a temporary beside the target, renamed at the end -------

class TemporaryFile {
public:
    TemporaryFile(const std::string& hostTarget, const std::string& shownTarget, const CompilerFaults& faults)
    {
        // hostTarget is a full host path.
        const std::string dir = HostParent(hostTarget);
        const std::string name = hostTarget.substr(hostTarget.find_last_of('/') + 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate =
                dir + "/~" + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
            if (faults.RefuseCreate && faults.RefuseCreate(candidate))
                Fail(EACCES, shownTarget);
            // No stop signal between making the file and noting it for the handler.
            sigset_t stops, saved;
            sigemptyset(&stops);
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
                sigaddset(&stops, signal);
            ::sigprocmask(SIG_BLOCK, &stops, &saved);
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const int err = errno;
            if (fd >= 0)
                m_slot = RegisterTemporary(candidate);
            ::sigprocmask(SIG_SETMASK, &saved, nullptr);
            if (fd >= 0) {
                m_fd = fd;
                m_path = candidate;
                return;
            }
            if (err != EEXIST)
                Fail(err, shownTarget);
        }
        Fail(EEXIST, shownTarget);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        UnregisterTemporary(m_slot);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return m_path; }

    void Write(const std::string& bytes, const std::string& shownTarget)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                Fail(errno, shownTarget);
            done += static_cast<std::size_t>(n);
        }
    }

    // Makes the contents durable and puts the file in the target's place.
    void Commit(const std::string& hostTarget, const std::string& shownTarget)
    {
        if (::fsync(m_fd) != 0 || ::close(m_fd) != 0) {
            m_fd = -1;
            Fail(errno, shownTarget);
        }
        m_fd = -1;
        struct stat st{};
        if (::stat(hostTarget.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0))
            RaiseError(ErrPathFileAccess, "cannot replace " + shownTarget + " (it is read-only)");
        if (::rename(m_path.c_str(), hostTarget.c_str()) != 0)
            Fail(errno, shownTarget);
        UnregisterTemporary(m_slot);
        m_slot = -1;
        m_path.clear();
    }

private:
    [[noreturn]] static void Fail(int err, const std::string& shownTarget)
    {
        const int number = err == ENOENT || err == ENOTDIR ? ErrPathNotFound
            : err == EACCES || err == EPERM || err == EROFS ? ErrPermissionDenied
                                                            : ErrPathFileAccess;
        RaiseError(number, "cannot write " + shownTarget + " (" + std::strerror(err) + ")");
    }

    int m_fd = -1;
    int m_slot = -1;
    std::string m_path;
};

// ---- Reading the sources ----------------------------------------------------

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Keys compared ignoring ASCII letter case, as context strings and group
// names compare; a key keeps the spelling it was first given.
struct NoCaseHash {
    std::size_t operator()(const std::string& key) const
    {
        std::size_t h = 1469598103934665603ULL;
        for (const char c : key)
            h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ULL;
        return h;
    }
};

struct NoCaseEqual {
    bool operator()(const std::string& a, const std::string& b) const
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (LowerAscii(a[i]) != LowerAscii(b[i]))
                return false;
        return true;
    }
};

template <class Value>
using NoCaseMap = std::unordered_map<std::string, Value, NoCaseHash, NoCaseEqual>;

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name of the project file, taken from the root directory unless absolute.
std::string ResolveListed(const std::string& rootDir, const std::string& name)
{
    if (name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':')
        return FullWindowsPath(name);
    if (!name.empty() && name[0] == '\\')
        return FullWindowsPath(rootDir.substr(0, 2) + name);
    return FullWindowsPath(rootDir + "\\" + name);
}

// What a source file named by the project turned out to be.
struct SourceFile {
    enum Outcome { Found, Missing, NotAFile, TooLarge, Unreadable };
    Outcome What = Missing;
    std::string Host;
    std::uint64_t Size = 0;
    std::string Detail;   // what kind of non-file, or why it cannot be read
};

// What a host file that is no regular file is, for the log.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "no regular file";
}

// Looks at a host file without opening anything but a regular file (a
// named pipe would block the open, a device might never end).
SourceFile Inspect(const std::string& host, std::uint64_t limit)
{
    SourceFile file;
    file.Host = host;
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) {
        file.What = errno == ENOENT || errno == ENOTDIR ? SourceFile::Missing : SourceFile::Unreadable;
        file.Detail = std::strerror(errno);
        return file;
    }
    if (S_ISDIR(st.st_mode)) {
        file.What = SourceFile::Unreadable;
        file.Detail = "it is a folder";
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.What = SourceFile::NotAFile;
        file.Detail = KindOf(st.st_mode);
        return file;
    }
    file.Size = static_cast<std::uint64_t>(st.st_size);
    file.What = file.Size > limit ? SourceFile::TooLarge : SourceFile::Found;
    return file;
}

// Opens a file that Inspect found: O_NONBLOCK keeps a file swapped for a
// named pipe meanwhile from blocking, and the descriptor is checked again.
// -1, with the reason in file, when it is no longer what it was.
int OpenInspected(SourceFile& file, std::uint64_t limit)
{
    const int fd = ::open(file.Host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.What = SourceFile::Unreadable;
        file.Detail = std::strerror(errno);
        return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > limit) {
        file.What = !S_ISREG(st.st_mode) ? SourceFile::NotAFile : SourceFile::TooLarge;
        file.Detail = KindOf(st.st_mode);
        file.Size = static_cast<std::uint64_t>(st.st_size);
        ::close(fd);
        return -1;
    }
    file.Size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// Reads up to size bytes from fd into bytes: fewer when the file shrank
// meanwhile. False when a read fails.
bool ReadUpTo(int fd, std::uint64_t size, std::string& bytes)
{
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}

// How many paragraphs the RTF text can make at most: its "\par" control
// words and its backslashes before a line end. Each paragraph costs the
// reader a hundred bytes or more whatever its text, so this, not the size,
// bounds what a topic file of empty paragraphs needs.
std::size_t ParagraphMarks(const std::string& rtf)
{
    std::size_t count = 0;
    for (std::size_t at = rtf.find('\\'); at != std::string::npos && at + 1 < rtf.size(); at = rtf.find('\\', at + 2)) {
        const char next = rtf[at + 1];
        if (next == '\r' || next == '\n') {
            ++count;
        } else if (rtf.compare(at + 1, 3, "par") == 0) {
            const char after = at + 4 < rtf.size() ? rtf[at + 4] : ' ';
            if (!((after >= 'a' && after <= 'z') || (after >= 'A' && after <= 'Z')))
                ++count;
        }
    }
    return count;
}

// Finds the files the project lists (full Windows paths). The host
// directory of each Windows directory is looked up once; a file there under
// its own spelling is taken straight away, and a file of a directory that is
// not there is missing at once. Anything else (another letter case, a
// missing file) takes the general way, with its lookups.
class SourceFiles {
public:
    SourceFile Find(const std::string& fullPath, std::uint64_t limit)
    {
        const std::size_t slash = fullPath.find_last_of('\\');
        if (slash != std::string::npos && slash + 1 < fullPath.size()) {
            const Directory& dir = DirectoryOf(fullPath.substr(0, slash + 1));
            if (dir.Missing)
                return {};
            if (dir.Host) {
                const std::string& host = *dir.Host;
                SourceFile file = Inspect((host == "/" ? "" : host) + "/" + fullPath.substr(slash + 1), limit);
                if (file.What != SourceFile::Missing)
                    return file;
            }
        }
        try {
            return Inspect(HostFromWindows(fullPath), limit);
        } catch (const RuntimeError& e) {
            SourceFile file;
            if (e.number() != ErrFileNotFound && e.number() != ErrPathNotFound) {
                file.What = SourceFile::Unreadable;
                file.Detail = e.what();
            }
            return file;
        }
    }

    // The whole of a file that Find found, into bytes (whose room is used
    // again). False, with the reason in file, when it cannot be read.
    static bool Read(SourceFile& file, std::uint64_t limit, std::string& bytes)
    {
        const int fd = OpenInspected(file, limit);
        if (fd < 0)
            return false;
        const bool read = ReadUpTo(fd, file.Size, bytes);
        if (!read) {
            file.What = SourceFile::Unreadable;
            file.Detail = std::strerror(errno);
        }
        ::close(fd);
        return read;
    }

private:
    struct Directory {
        std::optional<std::string> Host;
        bool Missing = false;   // nothing of that name, in any letter case
    };

    const Directory& DirectoryOf(const std::string& windowsDir)
    {
        const auto found = m_dirs.find(windowsDir);
        if (found != m_dirs.end())
            return found->second;
        Directory dir;
        try {
            dir.Host = HostFromWindows(windowsDir);
            struct stat st{};
            dir.Missing = ::stat(dir.Host->c_str(), &st) != 0 && errno == ENOENT;
        } catch (const RuntimeError&) {
            dir.Host.reset();   // the general way reports it
        }
        return m_dirs.emplace(windowsDir, std::move(dir)).first->second;
    }

    std::map<std::string, Directory> m_dirs;   // by Windows directory, with its final "\\"
};

struct BrowseEntry {
    std::string Group;
    std::optional<long long> Position;
};

struct GroupList {
    std::optional<BrowseEntry> Browse;
    std::vector<std::string> Search;
};

// "_2:00015;4;9;", ";4;9;", "_2;4;9;" (no position), "" ...
GroupList ParseGroupList(const std::string& text)
{
    GroupList list;
    std::size_t pos = 0;
    bool first = true;
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = TrimBlanks(text.substr(pos, end - pos));
        if (first && !item.empty() && item[0] == '_') {
            BrowseEntry entry;
            const std::size_t colon = item.find(':');
            entry.Group = TrimBlanks(item.substr(0, colon));
            if (colon != std::string::npos) {
                long long n = 0;
                bool digits = false;
                for (std::size_t i = colon + 1; i < item.size(); ++i) {
                    if (item[i] < '0' || item[i] > '9') {
                        digits = false;
                        break;
                    }
                    digits = true;
                    n = std::min(n * 10 + (item[i] - '0'), 1000000000000LL);
                }
                if (digits)
                    entry.Position = n;
            }
            list.Browse = entry;
        } else if (!item.empty()) {
            list.Search.push_back(item);
        }
        first = false;
        pos = end + 1;
    }
    return list;
}

struct KeywordEntry {
    std::string Tag;
    std::string Keyword;
};

// "K:red;blue;|A:shirts;" gives (K,red) (K,blue) (A,shirts); a part without
// a tag has the tag "".
std::vector<KeywordEntry> ParseKeywords(const std::string& text)
{
    std::vector<KeywordEntry> keywords;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('|', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(pos, end - pos);
        pos = end + 1;
        if (TrimBlanks(part).empty())
            continue;
        const std::size_t colon = part.find(':');
        const std::string tag = colon == std::string::npos ? std::string() : TrimBlanks(part.substr(0, colon));
        const std::string list = colon == std::string::npos ? part : part.substr(colon + 1);
        std::size_t k = 0;
        while (k <= list.size()) {
            std::size_t e = list.find(';', k);
            if (e == std::string::npos)
                e = list.size();
            const std::string keyword = TrimBlanks(list.substr(k, e - k));
            if (!keyword.empty())
                keywords.push_back({tag, keyword});
            k = e + 1;
        }
    }
    return keywords;
}

// Splits at the separator where it stands outside parentheses and quotes.
std::vector<std::string> SplitTopLevel(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    char quote = 0;
    for (const char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"') {
            quote = '"';
        } else if (c == '`') {
            quote = '\'';
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == separator && depth == 0) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.push_back(current);
    return parts;
}

std::string Unquote(std::string text)
{
    text = TrimBlanks(text);
    if (text.size() >= 2
        && ((text.front() == '"' && text.back() == '"') || (text.front() == '`' && text.back() == '\'')))
        text = text.substr(1, text.size() - 2);
    return text;
}

struct MacroReference {
    bool IsPane = false;     // PaneTopic(n, context); else "@context"
    std::string Macro;
    std::string Context;
};

std::vector<MacroReference> MacroReferences(const std::string& macros)
{
    std::vector<MacroReference> references;
    for (const std::string& raw : SplitTopLevel(macros, ';')) {
        const std::string macro = TrimBlanks(raw);
        if (macro.empty())
            continue;
        if (macro[0] == '@') {
            references.push_back({false, macro, TrimBlanks(macro.substr(1))});
            continue;
        }
        const std::size_t open = macro.find('(');
        const std::size_t close = macro.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        if (!EqualsNoCase(TrimBlanks(macro.substr(0, open)), "PaneTopic"))
            continue;
        const std::vector<std::string> args = SplitTopLevel(macro.substr(open + 1, close - open - 1), ',');
        if (args.size() >= 2)
            references.push_back({true, macro, Unquote(args[1])});
    }
    return references;
}

std::string VisibleText(const TopicFileEntry& entry)
{
    std::string text = DocumentText(entry.NonScrolling);
    const std::string scrolling = DocumentText(entry.Scrolling);
    if (!text.empty() && !scrolling.empty())
        text += '\n';
    return text + scrolling;
}

struct SourceTopic {
    TopicFileEntry Entry;
    std::string File;
    std::string Name;     // how the log names it
    // Taken apart once, by the checks, for the rows.
    GroupList Groups;
    std::vector<KeywordEntry> Keywords;
    // The texts of its row, made as soon as it is read: its two documents
    // are let go then (Entry keeps its values and jumps).
    bool HasNonScrolling = false;
    std::string NsrRtf;
    std::string SrRtf;
    std::string Body;   // the visible text, for the full-text index
    bool Empty = false;  // a topic of text (no placeholder) without any
};

// The placeholder of a pane of a page (no entry macros of its own): an
// embedded window, or a name of the build's own ("__<pane>_<media>") for a
// pane that has no picture yet.
bool IsPanePlaceholder(const TopicFileEntry& e)
{
    return TrimBlanks(e.EntryMacros).empty() && (!e.EmbeddedWindow.empty() || e.ContextString.rfind("__", 0) == 0);
}

void MakeRowTexts(SourceTopic& topic)
{
    TopicFileEntry& e = topic.Entry;
    topic.HasNonScrolling = !e.NonScrolling.Paragraphs.empty();
    if (topic.HasNonScrolling)
        topic.NsrRtf = WriteRtf(e.NonScrolling);
    topic.SrRtf = WriteRtf(e.Scrolling);
    if (e.EmbeddedWindow.empty()) {
        std::string text = VisibleText(e);
        topic.Empty = !IsPanePlaceholder(e) && TrimWhitespace(text).empty();
        if (!e.Title.empty())
            topic.Body = std::move(text);
    }
    e.NonScrolling = RtfDocument();
    e.Scrolling = RtfDocument();
}

// Why a file that the project file lists is not taken: its name is not
// clean, or it lies in none of folders or is reached through a symbolic
// link; "" when it is taken.
std::string OutsideReason(const std::string& listed, const std::string& full, const std::vector<std::string>& folders)
{
    if (const std::string fault = LineTextFault(listed); !fault.empty())
        return "name " + fault;
    std::string reason = OutsideFoldersReason(full, folders);
    if (!reason.empty() && folders.size() > 1 && reason.rfind("lies outside", 0) == 0)
        reason = "lies outside " + folders[0] + " and the installation's resources";
    return reason;
}

// ---- The compile --------------------------------------------------------------

class Compiler {
public:
    Compiler(const CompilerFaults& faults, CompileResult& result) : m_faults(faults), m_result(result) {}

    void Run(const std::string& projectPath);
    std::string LogText(const std::string& projectPath) const;

private:
    void Report(int number, const std::string& file, const std::string& topic, const std::string& text);
    void ReadTopics(const TitleProject& project, const std::string& rootDir, const std::string& projectFile);
    void ReadBaggage(const TitleProject& project, const std::string& rootDir);
    SourceFile FindSource(const std::string& rootDir, const std::string& listed, std::uint64_t limit);
    bool Usable(const SourceFile& source, const std::string& listed, bool baggage);
    void WriteBaggage(SqliteDatabase& db);
    void Check(const TitleProject& project, const std::string& projectFile);
    void CheckPages(const TitleProject& project, const std::string& projectFile);
    std::vector<std::string> ContentsEntries();
    void Write(const TitleProject& project);
    void WriteRows(SqliteDatabase& db, const TitleProject& project);

    const CompilerFaults& m_faults;
    CompileResult& m_result;
    std::set<int> m_ignore;
    SourceFiles m_sources;
    std::vector<SourceTopic> m_topics;                      // the ones stored, in compile order
    NoCaseMap<std::size_t> m_byContext;                      // context string -> index
    struct BaggageFile {
        std::string Name;     // as stored: the file name part
        std::string Listed;   // as the project lists it
        SourceFile Source;    // read as it goes into the title
    };
    std::vector<BaggageFile> m_baggage;
    std::map<std::string, std::string> m_keywordTags;       // tag -> name
    NoCaseMap<std::string> m_groups;                         // name -> name as declared
    std::vector<std::string> m_baggageFolders;               // ROOT and the installation's resources
    std::string m_contents;
};

void Compiler::Report(int number, const std::string& file, const std::string& topic, const std::string& text)
{
    if (!m_ignore.count(number))
        m_result.Findings.push_back({number, file, topic, text});
}

void Compiler::ReadTopics(const TitleProject& project, const std::string& rootDir, const std::string& projectFile)
{
    for (const std::string& line : project.NotUnderstood)
        Report(FindingLineNotUnderstood, projectFile, "", FindingMessage(FindingLineNotUnderstood, {line}));
    std::string bytes;   // one buffer for every topic file
    for (const std::string& file : project.Files) {
        SourceFile source = FindSource(rootDir, file, kMaxTopicFileBytes);
        if (!Usable(source, file, false))
            continue;
        if (const std::string outside = OutsideReason(file, ResolveListed(rootDir, file), {rootDir}); !outside.empty()) {
            Report(FindingTopicFileOutside, file, "", "the topic file " + outside + " and is left out");
            continue;
        }
        if (!SourceFiles::Read(source, kMaxTopicFileBytes, bytes)) {
            Usable(source, file, false);   // what it turned into since
            continue;
        }
        if (!LooksLikeRtf(bytes)) {
            Report(FindingTopicFileUnreadable, file, "", "the topic file is not an RTF document");
            continue;
        }
        if (const std::size_t paragraphs = ParagraphMarks(bytes); paragraphs > kMaxTopicFileParagraphs) {
            Report(FindingTopicFileTooLarge, file, "",
                   "the topic file holds " + std::to_string(paragraphs) + " paragraphs, more than the "
                       + std::to_string(kMaxTopicFileParagraphs) + " that a topic file may hold, and is left out");
            continue;
        }
        std::vector<TopicFileEntry> entries = ReadTopicFile(bytes);
        // The room of a large file is not kept for the next (nor for the write).
        if (bytes.capacity() > (std::size_t(16) << 20))
            std::string().swap(bytes);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SourceTopic topic;
            topic.Entry = std::move(entries[i]);
            topic.File = file;
            const std::string& context = topic.Entry.ContextString;
            topic.Name = context.empty() ? "topic " + std::to_string(i + 1) + " of the file" : context;
            if (context.empty()) {
                Report(FindingNoContextString, file, topic.Name, FindingMessage(FindingNoContextString));
                continue;
            }
            const auto [it, added] = m_byContext.emplace(context, m_topics.size());
            if (!added) {
                const SourceTopic& first = m_topics[it->second];
                Report(FindingDuplicateContext, file, topic.Name, FindingMessage(FindingDuplicateContext, {first.File}));
                continue;
            }
            MakeRowTexts(topic);
            m_topics.push_back(std::move(topic));
        }
    }
}

SourceFile Compiler::FindSource(const std::string& rootDir, const std::string& listed, std::uint64_t limit)
{
    try {
        return m_sources.Find(ResolveListed(rootDir, listed), limit);
    } catch (const RuntimeError& e) {
        SourceFile file;
        if (e.number() != ErrFileNotFound && e.number() != ErrPathNotFound) {
            file.What = SourceFile::Unreadable;
            file.Detail = e.what();
        }
        return file;
    }
}

// Reports what keeps a source file out of the title; true when nothing does.
bool Compiler::Usable(const SourceFile& source, const std::string& listed, bool baggage)
{
    const char* what = baggage ? "the baggage file" : "the topic file";
    const std::uint64_t limit = baggage ? kMaxBaggageFileBytes : kMaxTopicFileBytes;
    switch (source.What) {
    case SourceFile::Found:
        return true;
    case SourceFile::Missing:
        Report(baggage ? FindingBaggageMissing : FindingTopicFileMissing, listed, "",
               FindingMessage(baggage ? FindingBaggageMissing : FindingTopicFileMissing));
        return false;
    case SourceFile::NotAFile:
        Report(baggage ? FindingBaggageNotAFile : FindingTopicFileNotAFile, listed, "",
               std::string(what) + " is " + source.Detail + ", not a file, and is not read");
        return false;
    case SourceFile::TooLarge:
        Report(baggage ? FindingBaggageTooLarge : FindingTopicFileTooLarge, listed, "",
               std::string(what) + " holds " + std::to_string(source.Size) + " bytes, more than the "
                   + std::to_string(limit / (1024 * 1024)) + " MiB (" + std::to_string(limit) + " bytes) that "
                   + (baggage ? "a baggage file" : "a topic file") + " may hold, and is left out");
        return false;
    case SourceFile::Unreadable:
        Report(baggage ? FindingBaggageUnreadable : FindingTopicFileUnreadable, listed, "",
               std::string(what) + " cannot be read: " + source.Detail);
        return false;
    }
    return false;
}

void Compiler::ReadBaggage(const TitleProject& project, const std::string& rootDir)
{
    m_baggageFolders = {rootDir};
    if (const std::string resources = InstallationResourcesFolder(); !resources.empty())
        m_baggageFolders.push_back(resources);
    std::set<std::string> names;
    for (const std::string& line : project.Baggage) {
        const std::string name = FileNamePart(line);
        SourceFile source = FindSource(rootDir, line, kMaxBaggageFileBytes);
        if (!Usable(source, line, true))
            continue;
        if (const std::string outside = OutsideReason(line, ResolveListed(rootDir, line), m_baggageFolders);
            !outside.empty()) {
            Report(FindingBaggageOutside, line, "", "the baggage file " + outside + " and is left out");
            continue;
        }
        if (!names.insert(Lower(name)).second) {
            Report(FindingBaggageDuplicate, line, "", FindingMessage(FindingBaggageDuplicate, {name}));
            continue;
        }
        m_baggage.push_back({name, line, std::move(source)});
    }
}

void Compiler::Check(const TitleProject& project, const std::string& projectFile)
{
    for (const TitleProject::KeywordGroup& group : project.KeywordGroups)
        m_keywordTags.emplace(group.Tag, group.Name);
    for (const TitleProject::Group& group : project.Groups)
        m_groups.emplace(group.Name, group.Name);

    if (!project.Contents.empty()) {
        const auto it = m_byContext.find(project.Contents);
        if (it == m_byContext.end())
            Report(FindingUnknownContents, projectFile, "", FindingMessage(FindingUnknownContents, {project.Contents}));
        else
            m_contents = m_topics[it->second].Entry.ContextString;
    }

    for (SourceTopic& topic : m_topics) {
        const TopicFileEntry& e = topic.Entry;
        topic.Keywords = ParseKeywords(e.Keywords);
        topic.Groups = ParseGroupList(e.GroupList);
        if (e.Title.empty())
            Report(FindingNoTitle, topic.File, topic.Name, FindingMessage(FindingNoTitle));
        std::set<std::string> reportedTags;
        for (const KeywordEntry& k : topic.Keywords)
            if (!m_keywordTags.count(k.Tag) && reportedTags.insert(k.Tag).second)
                Report(FindingUndeclaredKeywordTag, topic.File, topic.Name, FindingMessage(FindingUndeclaredKeywordTag, {k.Tag}));
        const GroupList& groups = topic.Groups;
        if (groups.Browse && !m_groups.count(groups.Browse->Group))
            Report(FindingUndeclaredGroup, topic.File, topic.Name,
                   "the browse group \"" + groups.Browse->Group + "\" is not declared in [GROUPS]");
        for (const std::string& g : groups.Search)
            if (!m_groups.count(g))
                Report(FindingUndeclaredGroup, topic.File, topic.Name, FindingMessage(FindingUndeclaredGroup, {g}));
        for (const MacroReference& ref : MacroReferences(e.EntryMacros))
            if (!m_byContext.count(ref.Context))
                Report(ref.IsPane ? FindingUnknownPaneTopic : FindingUnknownPageMacro, topic.File, topic.Name,
                       FindingMessage(ref.IsPane ? FindingUnknownPaneTopic : FindingUnknownPageMacro,
                                      {ref.Macro, ref.Context}));
        for (const TopicJump& jump : e.Jumps)
            if (!m_byContext.count(jump.ContextString))
                Report(FindingUnknownJump, topic.File, topic.Name,
                       FindingMessage(FindingUnknownJump, {jump.HotText, jump.ContextString}));
    }
    CheckPages(project, projectFile);
}

// A topic shown beside a page ("@<page>" first among its entry macros) or
// the placeholder of a pane is part of a page; any other topic is a page of its own. Gives the context
// string of the page it is part of ("" for a picture placeholder), or the
// topic's own.
std::string PageContextOf(const TopicFileEntry& e)
{
    const std::string macros = TrimBlanks(e.EntryMacros);
    if (!macros.empty() && macros[0] == '@')
        return TrimBlanks(SplitTopLevel(macros.substr(1), ';')[0]);
    if (IsPanePlaceholder(e))
        return "";
    return e.ContextString;
}

// The context strings of the contents file (the baggage file "__TOC__",
// lines "<text>,<context string>,<indent>"), as far as it can be read.
std::vector<std::string> Compiler::ContentsEntries()
{
    std::vector<std::string> contexts;
    for (const BaggageFile& file : m_baggage) {
        if (!EqualsNoCase(file.Name, "__TOC__"))
            continue;
        SourceFile source = file.Source;
        std::string bytes;
        if (!SourceFiles::Read(source, kMaxBaggageFileBytes, bytes))
            continue;
        const std::string text = Utf8FromAnsi(bytes);
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find_first_of("\r\n", pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            // The text may hold commas; the context string and the indent do not.
            const std::size_t last = line.rfind(',');
            const std::size_t before = last == std::string::npos || last == 0 ? std::string::npos : line.rfind(',', last - 1);
            if (before != std::string::npos)
                contexts.push_back(TrimBlanks(line.substr(before + 1, last - before - 1)));
        }
    }
    return contexts;
}

// What a reader would miss: a title without a home page, pages that nothing
// leads to, topics without text, page titles that two pages share.
void Compiler::CheckPages(const TitleProject& project, const std::string& projectFile)
{
    if (TrimBlanks(project.Contents).empty())
        Report(FindingNoHomePage, projectFile, "", FindingMessage(FindingNoHomePage));

    // The page of each topic, by the page's context string (letter case aside).
    std::vector<std::string> pageOf(m_topics.size());
    for (std::size_t i = 0; i < m_topics.size(); ++i)
        pageOf[i] = Lower(PageContextOf(m_topics[i].Entry));
    NoCaseMap<bool> reached;
    const auto reach = [&](const std::string& context) {
        const auto it = m_byContext.find(context);
        if (it != m_byContext.end() && !pageOf[it->second].empty())
            reached[pageOf[it->second]] = true;
    };
    reach(project.Contents);
    for (const std::string& context : ContentsEntries())
        reach(context);
    for (std::size_t i = 0; i < m_topics.size(); ++i) {
        const SourceTopic& topic = m_topics[i];
        const GroupList& groups = topic.Groups;
        bool listed = groups.Browse && groups.Browse->Position && m_groups.count(groups.Browse->Group);
        for (const KeywordEntry& k : topic.Keywords)
            listed = listed || m_keywordTags.count(k.Tag);
        if (listed && !pageOf[i].empty())
            reached[pageOf[i]] = true;
        // A jump from a page to itself leads nowhere new.
        for (const TopicJump& jump : topic.Entry.Jumps) {
            const auto target = m_byContext.find(jump.ContextString);
            if (target != m_byContext.end() && pageOf[target->second] != pageOf[i])
                reach(jump.ContextString);
        }
    }

    NoCaseMap<int> titles;
    for (std::size_t i = 0; i < m_topics.size(); ++i)
        if (!m_topics[i].Entry.Title.empty() && pageOf[i] == Lower(m_topics[i].Entry.ContextString))
            ++titles[m_topics[i].Entry.Title];
    for (std::size_t i = 0; i < m_topics.size(); ++i) {
        const SourceTopic& topic = m_topics[i];
        const bool isPage = pageOf[i] == Lower(topic.Entry.ContextString);
        if (isPage && !reached.count(pageOf[i]))
            Report(FindingUnreachablePage, topic.File, topic.Name, FindingMessage(FindingUnreachablePage));
        if (topic.Empty)
            Report(FindingEmptyTopic, topic.File, topic.Name, FindingMessage(FindingEmptyTopic));
        if (isPage && !topic.Entry.Title.empty() && titles[topic.Entry.Title] > 1)
            Report(FindingDuplicatePageTitle, topic.File, topic.Name,
                   FindingMessage(FindingDuplicatePageTitle, {topic.Entry.Title}));
    }
}

// The statements of the compiled title's schema, its indexes apart. An index
// made over the rows already there is built from one sort; one made before
// them takes every row into its place as it comes, which at tens of
// thousands of rows far outgrows the page cache.
struct SchemaParts {
    std::string Tables;    // and the full-text index
    std::string Indexes;
};

SchemaParts SplitSchema(const std::string& schema)
{
    SchemaParts parts;
    std::size_t pos = 0;
    while (pos < schema.size()) {
        std::size_t end = schema.find(';', pos);
        end = end == std::string::npos ? schema.size() : end + 1;
        const std::string statement = schema.substr(pos, end - pos);
        const std::size_t start = statement.find_first_not_of(" \t\r\n");
        if (start != std::string::npos)
            (statement.compare(start, 13, "CREATE INDEX ") == 0 ? parts.Indexes : parts.Tables) += statement;
        pos = end;
    }
    return parts;
}

void Compiler::Write(const TitleProject& project)
{
    const std::string hostTitle = HostFromWindows(m_result.TitlePath);
    TemporaryFile file(hostTitle, m_result.TitlePath, m_faults);
    int systemError = 0;   // why the system refused a write (a full disk, the file size limit)
    try {
        SqliteDatabase db(file.Path(), SQLITE_OPEN_READWRITE);
        // The file is new and private until the rename: no journal, no sync
        // but the one before the rename. The cache holds the pages of a large
        // title's indexes while its rows go in.
        db.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
                "PRAGMA cache_size=-65536;");
        SqliteTransaction transaction(db);
        try {
            const SchemaParts schema = SplitSchema(kCompiledTitleSchema);
            db.Exec(schema.Tables.c_str());
            db.Prepare("INSERT INTO Format(Version) VALUES(?1)").Bind(1, std::int64_t{kCompiledTitleVersion}).Run();
            db.Prepare("INSERT INTO Title(Name, Contents) VALUES(?1, ?2)")
                .BindUncopied(1, project.Title)
                .BindUncopied(2, m_contents)
                .Run();

            WriteRows(db, project);
            db.Exec(schema.Indexes.c_str());
            db.Exec("INSERT INTO TopicText(TopicText) VALUES('optimize')");
            transaction.Commit();
        } catch (const SqliteError&) {
            // Before the rollback, which is work of its own.
            systemError = sqlite3_system_errno(db.Handle());
            // SQLite may have lost the reason: a file grown to the size limit tells it.
            struct stat st{};
            rlimit limit{};
            if (systemError == 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                && ::stat(file.Path().c_str(), &st) == 0
                && static_cast<rlim_t>(st.st_size) + (rlim_t(1) << 16) >= limit.rlim_cur)
                systemError = EFBIG;
            throw;
        }
        db.Close();
    } catch (const SqliteError& e) {
        RaiseError(ErrPathFileAccess, WhatFailed(e.Operation()) + ": " + e.what()
                                          + (systemError ? " (" + std::string(std::strerror(systemError)) + ")" : ""));
    }
    file.Commit(hostTitle, m_result.TitlePath);
    m_result.Topics = static_cast<int>(m_topics.size());
}

void Compiler::WriteRows(SqliteDatabase& db, const TitleProject& project)
{
    SqliteStatement group(db, "INSERT OR IGNORE INTO Groups(Name, Caption, IsBrowse) VALUES(?1, ?2, ?3)");
    for (const TitleProject::Group& g : project.Groups)
        group.BindUncopied(1, g.Name).BindUncopied(2, g.Caption).Bind(3, g.IsBrowse ? 1 : 0).Run();
    SqliteStatement keywordGroup(db, "INSERT OR IGNORE INTO KeywordGroups(Tag, Name) VALUES(?1, ?2)");
    for (const TitleProject::KeywordGroup& k : project.KeywordGroups)
        keywordGroup.BindUncopied(1, k.Tag).BindUncopied(2, k.Name).Run();

    SqliteStatement topicRow(db,
                       "INSERT INTO Topics(Id, ContextString, Title, Keywords, BrowseGroup, BrowsePosition, "
                       "SearchGroups, EntryMacros, NsrRtf, SrRtf, EmbeddedWindow, NonScrolling, IsPlaceholder, "
                       "SourceFile) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    SqliteStatement jumpRow(db, "INSERT INTO Jumps(TopicId, Seq, HotText, Target) VALUES(?1, ?2, ?3, ?4)");
    SqliteStatement topicGroup(db, "INSERT INTO TopicGroups(TopicId, GroupName) VALUES(?1, ?2)");
    SqliteStatement browse(db, "INSERT INTO BrowseSequence(GroupName, Position, TopicId) VALUES(?1, ?2, ?3)");
    SqliteStatement keyword(db, "INSERT INTO Keywords(GroupTag, Keyword, TopicId) VALUES(?1, ?2, ?3)");
    SqliteStatement text(db, "INSERT INTO TopicText(rowid, Title, Body) VALUES(?1, ?2, ?3)");

    for (std::size_t i = 0; i < m_topics.size(); ++i) {
        SourceTopic& topic = m_topics[i];
        const TopicFileEntry& e = topic.Entry;
        const long long id = static_cast<long long>(i) + 1;
        const bool placeholder = !e.EmbeddedWindow.empty();
        const GroupList& groups = topic.Groups;
        std::string searchGroups;
        for (const std::string& g : groups.Search)
            searchGroups += ";" + g;
        if (!searchGroups.empty())
            searchGroups += ";";

        topicRow.Bind(1, id)
            .BindUncopied(2, e.ContextString)
            .BindUncopied(3, e.Title)
            .BindUncopied(4, e.Keywords)
            .BindUncopied(7, searchGroups)
            .BindUncopied(8, e.EntryMacros)
            .BindUncopied(9, topic.NsrRtf)
            .BindUncopied(10, topic.SrRtf)
            .BindUncopied(11, e.EmbeddedWindow)
            .Bind(12, placeholder && topic.HasNonScrolling ? -1 : 0)
            .Bind(13, placeholder ? 1 : 0)
            .BindUncopied(14, topic.File);
        if (groups.Browse)
            topicRow.BindUncopied(5, groups.Browse->Group);
        else
            topicRow.BindNull(5);
        if (groups.Browse && groups.Browse->Position)
            topicRow.Bind(6, *groups.Browse->Position);
        else
            topicRow.BindNull(6);
        topicRow.Run();

        long long seq = 0;
        for (const TopicJump& jump : e.Jumps) {
            ++seq;
            const auto target = m_byContext.find(jump.ContextString);
            if (target != m_byContext.end())
                jumpRow.Bind(1, id)
                    .Bind(2, seq)
                    .BindUncopied(3, jump.HotText)
                    .BindUncopied(4, m_topics[target->second].Entry.ContextString)
                    .Run();
        }
        for (const std::string& g : groups.Search) {
            const auto declared = m_groups.find(g);
            if (declared != m_groups.end())
                topicGroup.Bind(1, id).BindUncopied(2, declared->second).Run();
        }
        if (groups.Browse && groups.Browse->Position) {
            const auto declared = m_groups.find(groups.Browse->Group);
            if (declared != m_groups.end())
                browse.BindUncopied(1, declared->second).Bind(2, *groups.Browse->Position).Bind(3, id).Run();
        }
        std::set<std::pair<std::string, std::string>> seen;
        for (const KeywordEntry& k : topic.Keywords) {
            if (!m_keywordTags.count(k.Tag) || !seen.insert({k.Tag, Lower(k.Keyword)}).second)
                continue;
            keyword.BindUncopied(1, k.Tag).BindUncopied(2, k.Keyword).Bind(3, id).Run();
            ++m_result.Keywords;
        }
        if (!e.Title.empty())
            text.Bind(1, id).BindUncopied(2, e.Title).BindUncopied(3, topic.Body).Run();
        // Its texts are in the title now: their room goes back at once.
        std::string().swap(topic.NsrRtf);
        std::string().swap(topic.SrRtf);
        std::string().swap(topic.Body);
    }

    WriteBaggage(db);
}

// Each baggage file goes into its row a piece at a time, so that the
// compile holds no more of it than one piece, however large it is.
void Compiler::WriteBaggage(SqliteDatabase& db)
{
    constexpr std::size_t kPiece = 1 << 20;
    SqliteStatement row(db, "INSERT INTO Baggage(Name, Data) VALUES(?1, zeroblob(?2))");
    SqliteStatement drop(db, "DELETE FROM Baggage WHERE rowid = ?1");
    std::string piece;
    int written = 0;
    for (BaggageFile& file : m_baggage) {
        const int fd = OpenInspected(file.Source, kMaxBaggageFileBytes);
        if (fd < 0) {
            Usable(file.Source, file.Listed, true);
            continue;
        }
        const std::uint64_t size = file.Source.Size;
        row.Bind(1, file.Name).Bind(2, static_cast<std::int64_t>(size)).Run();
        const sqlite3_int64 rowid = sqlite3_last_insert_rowid(db.Handle());
        sqlite3_blob* blob = nullptr;
        const int opened = sqlite3_blob_open(db.Handle(), "main", "Baggage", "Data", rowid, 1, &blob);
        if (opened != SQLITE_OK) {
            ::close(fd);
            CheckSqlite(db.Handle(), opened, SqliteOperation::Step);
        }
        std::uint64_t done = 0;
        bool complete = true;
        while (done < size) {
            if (!ReadUpTo(fd, std::min<std::uint64_t>(kPiece, size - done), piece) || piece.empty()) {
                complete = false;   // a read failed, or the file shrank meanwhile
                break;
            }
            const int rc = sqlite3_blob_write(blob, piece.data(), static_cast<int>(piece.size()), static_cast<int>(done));
            if (rc != SQLITE_OK) {
                sqlite3_blob_close(blob);
                ::close(fd);
                CheckSqlite(db.Handle(), rc, SqliteOperation::Step);
            }
            done += piece.size();
        }
        sqlite3_blob_close(blob);
        ::close(fd);
        if (!complete) {
            drop.Bind(1, static_cast<std::int64_t>(rowid)).Run();
            Report(FindingBaggageUnreadable, file.Listed, "", "the baggage file changed while it was read and is left out");
            continue;
        }
        ++written;
    }
    m_result.BaggageFiles = written;
}

void Compiler::Run(const std::string& projectPath)
{
    const std::string projectFile = FileNamePart(projectPath);
    TitleProject project = ParseTitleProject(ReadFileBytes(projectPath));
    m_ignore = project.WarnIgnore;
    const std::string projectDir = projectPath.substr(0, projectPath.size() - projectFile.size());
    const std::string root = project.Root;
    const std::string rootDir = root.size() >= 2 && IsDriveLetter(root[0]) && root[1] == ':'
        ? FullWindowsPath(root)
        : !root.empty() && root[0] == '\\' ? FullWindowsPath(projectPath.substr(0, 2) + root)
                                           : FullWindowsPath(projectDir + root);
    // A title project file comes from anyone: its ROOT may not lead out of
    // its own folder, nor through a link.
    const std::string ownFolder = FullWindowsPath(projectDir);
    if (!EqualsNoCase(rootDir, ownFolder)) {
        const std::string outside = OutsideFolderReason(rootDir, ownFolder);
        if (!outside.empty())
            RaiseError(ErrPathNotFound, "ROOT=" + ShownText(root) + " names the folder " + rootDir +
                                            ", which " + outside + ", the folder of the title project file");
    }
    {
        // The sources are only read: each directory that a lookup under
        // another letter case (or of a missing file) needs is listed once.
        const HostListingScope listing;
        ReadTopics(project, rootDir, projectFile);
        ReadBaggage(project, rootDir);
    }
    Check(project, projectFile);
    Write(project);
}

std::string Compiler::LogText(const std::string& projectPath) const
{
    std::string log = "Compiling " + projectPath + "\r\n";
    // A finding repeats names and texts of its sources: their control
    // characters are written visibly, so that a log shown on a terminal
    // cannot act on it and a finding stays on its line.
    for (const CompilerFinding& f : m_result.Findings) {
        log += "Warning " + std::to_string(f.Number) + ": " + ShownText(f.File);
        if (!f.Topic.empty())
            log += ", topic " + ShownText(f.Topic);
        log += ": " + ShownText(f.Text) + "\r\n";
    }
    if (m_result.ExitCode == 0)
        log += std::to_string(m_result.Topics) + " topics, " + std::to_string(m_result.Keywords) + " keywords, "
            + std::to_string(m_result.BaggageFiles) + " baggage files, " + std::to_string(m_result.Findings.size())
            + " findings\r\n";
    else
        log += ShownText(m_result.Error) + ". No compiled title was written.\r\n";
    return AnsiFromUtf8(log);
}

// The path without its extension (the part after the last "." of its file name).
std::string WithoutExtension(const std::string& path)
{
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, path.size() - (name.size() - dot));
}

}  // namespace

CompileResult CompileTitle(const std::string& projectPath, const CompilerFaults& faults)
{
    CompileResult result;
    std::string full;
    try {
        full = FullWindowsPath(projectPath);
        const std::string base = WithoutExtension(full);
        result.TitlePath = base + ".P14";
        result.LogPath = base + ".LOG";
    } catch (const RuntimeError& e) {
        result.ExitCode = 1;
        result.Error = "Error " + std::to_string(e.number()) + ": " + e.what();
        return result;
    }

    Compiler compiler(faults, result);
    try {
        compiler.Run(full);
    } catch (const RuntimeError& e) {
        result.ExitCode = 1;
        result.Error = "Error " + std::to_string(e.number()) + ": " + e.what();
    } catch (const std::exception& e) {
        result.ExitCode = 1;
        result.Error = "Error " + std::to_string(ErrPathFileAccess) + ": " + e.what();
    }

    try {
        const std::string hostLog = HostFromWindows(result.LogPath);
        TemporaryFile log(hostLog, result.LogPath, faults);
        log.Write(compiler.LogText(full), result.LogPath);
        log.Commit(hostLog, result.LogPath);
    } catch (const std::exception& e) {
        if (result.ExitCode == 0) {
            // The title is there but its log is not: say so the only way left.
            result.Error = std::string("the log could not be written: ") + e.what();
        } else {
            result.Error += std::string("; the log could not be written either: ") + e.what();
        }
    }
    return result;
}

namespace {
std::string g_resourcesFolder;   // set by tests
}  // namespace

void SetInstallationResourcesFolder(const std::string& folder) { g_resourcesFolder = folder; }

std::string InstallationResourcesFolder()
{
    if (!g_resourcesFolder.empty())
        return g_resourcesFolder;
    const std::string own = ProgramDirectory();
    if (own.empty())
        return {};
    try {
        const std::string root = FullWindowsPath(own + "\\..\\..");
        return root + (root.back() == '\\' ? "" : "\\") + "Resources";
    } catch (const RuntimeError&) {
        return {};
    }
}

void HandleStopSignals()
{
    // Past the file size limit a write fails (and the log says so) rather
    // than the compiler being stopped without a word.
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action{};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(signal, &action, nullptr);
}

int RunTitleCompiler(const std::vector<std::string>& arguments)
{
    std::string path;
    for (const std::string& a : arguments)
        path += (path.empty() ? "" : " ") + a;
    if (path.empty()) {
        std::cerr << "Usage: PXCC14N <title project file>\n";
        return 2;
    }
    if (path[0] == '/') {
        try {
            path = WindowsFromHost(path);
        } catch (const RuntimeError&) {
        }
    }
    const CompileResult result = CompileTitle(path);
    // The reason may quote names from the project: no control character
    // reaches the terminal as it is.
    if (!result.Error.empty())
        std::cerr << "PXCC14N: " << ShownText(result.Error) << "\n";
    return result.ExitCode;
}
