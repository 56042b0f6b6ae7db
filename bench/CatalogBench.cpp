// The benchmark: each figure beside its floor, measured in the same run.
//
//   catalog_bench [--sizes 1000,4000,16000] [--rtf-mb 40] [--runs 3] [--stage DIR]
//
// Prints one table (Markdown) of figure, size, time, floor, floor time and
// their ratio. The project figures run on projects that the generator writes
// into a temporary folder; the floors are raw SQLite doing the same lookups,
// reads and writes on the same files.
#include "BenchTable.h"
#include "Generator.h"
#include "RtfBench.h"

#include "titlebuild/BuildTitle.h"
#include "platform/WinPath.h"
#include "engine/Dao.h"
#include "rtf/RtfReader.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "project/OpenProject.h"
#include "project/ProjectDatabase.h"
#include "tools/titlec/TitleCompiler.h"

#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A progress display that shows nothing and costs nothing.
class SilentProgress : public ProgressDisplay {
public:
    void Show() override { m_shown = true; }
    void MakeTopmost() override {}
    void SetActionText(const std::string&) override {}
    void SetBarVisible(bool) override {}
    void SetMaximum(double maximum) override { m_max = maximum; }
    double Maximum() const override { return m_max; }
    void SetValue(double value) override { m_value = value; }
    double Value() const override { return m_value; }
    void Close() override { m_shown = false; }
    bool IsShown() const override { return m_shown; }

private:
    // Kept so that code which reads the progress back gets what it set; 100 stands until
    // SetMaximum is called.
    double m_max = 100;
    double m_value = 0;
    bool m_shown = false;
};

// Set by --runs, which main raises to at least 1. It governs the project figures; the build and
// the title compiler are timed once whatever its value, and the RTF figures have fixed counts.
int g_runs = 3;  // runs of each read figure, the best counted

// ---------------------------------------------------------------- raw SQLite

class RawDb {
public:
    // Opens an existing file only: without SQLITE_OPEN_CREATE a wrong path is an error and not a
    // new, empty database.
    explicit RawDb(const std::string& host)
    {
        if (sqlite3_open_v2(host.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + host);
    }
    // The statements are finalized before the close, because sqlite3_close refuses with
    // SQLITE_BUSY while any of them is left.
    ~RawDb()
    {
        for (sqlite3_stmt* s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    // The statement stays owned by this object and is valid as long as it lives. Callers may reset
    // and reuse it but must not finalize it, since the destructor does.
    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        m_statements.push_back(s);
        return s;
    }
    void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

// Parameters count from 1, as SQLite numbers them. SQLITE_TRANSIENT makes SQLite take its own
// copy, so text may change or go away after the call.
void BindText(sqlite3_stmt* s, int i, const std::string& text)
{
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Takes a single step, enough to learn whether anything matches. The reset matters for the next
// topic: SQLite refuses to bind a new value to a statement that stands on a row.
bool AnyRow(sqlite3_stmt* s)
{
    const bool any = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    return any;
}

// The lookups and the insert of AddTopic, for every topic, in one transaction.
double RawAddTopics(const std::string& host, const std::vector<GeneratedTopic>& topics)
{
    // Opening the file is left out of the time; preparing the statements and the commit are in it.
    RawDb db(host);
    return Seconds([&] {
        db.Exec("BEGIN");
        sqlite3_stmt* inTopics = db.Prepare("SELECT * FROM \"Topics\" WHERE upper(\"Context String\") = upper(?)");
        sqlite3_stmt* inPages = db.Prepare("SELECT * FROM \"Page Instances\" WHERE upper(\"Context String\") = upper(?)");
        sqlite3_stmt* byName = db.Prepare("SELECT rowid FROM \"Topics\" WHERE \"Topic Name\" = ?");
        sqlite3_stmt* insert = db.Prepare(
            "INSERT INTO \"Topics\" (\"Topic Name\", \"Context String\", \"Type\", \"Searchable\", \"Text\", "
            "\"NSR Position\") VALUES (?, ?, 1, -1, ?, 0)");
        for (const GeneratedTopic& t : topics) {
            BindText(inTopics, 1, t.ContextString);
            BindText(inPages, 1, t.ContextString);
            BindText(byName, 1, t.Name);
            // The file must not hold the topics yet. The || stops at the first hit, but as long as
            // there is none all three lookups run, so each topic pays for all of them.
            if (AnyRow(inTopics) || AnyRow(inPages) || AnyRow(byName))
                throw std::runtime_error("raw: topic taken");
            BindText(insert, 1, t.Name);
            BindText(insert, 2, t.ContextString);
            BindText(insert, 3, t.Text);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            // The row id is read back after each insert; it is 0 as long as this connection has
            // inserted nothing.
            if (sqlite3_last_insert_rowid(db.Handle()) <= 0)
                throw std::runtime_error("raw: no row id");
        }
        db.Exec("COMMIT");
    });
}

struct NamedId {
    std::string name;
    std::int32_t id;
};

// The group lists as raw SQLite reads them: the count, then every row's name
// and ID, through statements prepared once.
class RawGroupReader {
public:
    // The statements belong to db, which must therefore outlive the reader. The two lists run in
    // step: entry i of each is for the same table.
    explicit RawGroupReader(RawDb& db)
    {
        for (const char* table : {"Browse Groups", "Search Groups", "Keyword Groups"}) {
            m_counts.push_back(db.Prepare(std::string("SELECT count(*) FROM \"") + table + "\""));
            m_rows.push_back(db.Prepare(std::string("SELECT \"Group Name\", \"Group ID\" FROM \"") + table + "\""));
        }
    }
    // Returns the rows of the three tables together: ten groups in each give 30. Each statement
    // used is reset, so that Read can be called again and starts from the first row.
    long Read()
    {
        long rows = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            sqlite3_step(m_counts[i]);
            const int count = sqlite3_column_int(m_counts[i], 0);
            sqlite3_reset(m_counts[i]);
            // An empty table costs only its count; its row statement is not stepped at all.
            if (count == 0)
                continue;
            std::vector<NamedId> list;
            while (sqlite3_step(m_rows[i]) == SQLITE_ROW) {
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(m_rows[i], 0));
                // The name is copied because SQLite's buffer lasts only until the next step. A
                // NULL name becomes an empty one, as a string cannot be built from a null pointer.
                list.push_back({name ? name : "", sqlite3_column_int(m_rows[i], 1)});
            }
            sqlite3_reset(m_rows[i]);
            rows += static_cast<long>(list.size());
        }
        return rows;
    }

private:
    std::vector<sqlite3_stmt*> m_counts;
    std::vector<sqlite3_stmt*> m_rows;
};

// What OpenProject reads, read raw: every table opened on its first row, the
// counts, the group lists, every page and contents entry.
long RawOpenProject(const std::string& host)
{
    // The connection is opened and closed within this call, so both count in the time the caller
    // takes.
    RawDb db(host);
    for (const ProjectTable& table : kProjectTables) {
        sqlite3_stmt* s = db.Prepare(std::string("SELECT rowid, * FROM \"") + table.name + "\" LIMIT 1");
        sqlite3_step(s);
    }
    long counted = 0;
    for (const char* table : {"Browse Groups", "Search Groups", "Keyword Groups", "Table of Contents", "Page Instances"}) {
        sqlite3_stmt* s = db.Prepare(std::string("SELECT count(*) FROM \"") + table + "\"");
        sqlite3_step(s);
        counted += sqlite3_column_int(s, 0);
    }
    long rows = RawGroupReader(db).Read();
    for (const char* table : {"Page Instances", "Table of Contents"}) {
        sqlite3_stmt* s = db.Prepare(std::string("SELECT rowid FROM \"") + table + "\"");
        while (sqlite3_step(s) == SQLITE_ROW)
            ++rows;
    }
    // Both sums cover the same five tables: the group reader walks three and the loop above the
    // other two. Ten groups of each kind, 1000 pages and 1000 contents entries make 2030 on either
    // side.
    if (rows != counted)
        throw std::runtime_error("raw: walked rows differ from the counts");
    return rows;
}


// ---------------------------------------------------------------- the build's floors

std::string ReadHostFile(const fs::path& path)
{
    // A file that cannot be opened comes back as an empty string, not as an error. The size
    // comparison in the title compiler's floor turns that into a failure for a file that had
    // bytes.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers the open and
    // the write.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Every row of every table of the project, in one pass, each value copied out.
long RawReadEverything(const std::string& host)
{
    RawDb db(host);
    long values = 0;
    // One buffer takes every value in turn, so its memory is reused once it has grown large
    // enough.
    std::string sink;
    for (const ProjectTable& table : kProjectTables) {
        sqlite3_stmt* s = db.Prepare(std::string("SELECT * FROM \"") + table.name + "\"");
        const int columns = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                // The type is asked before the value is fetched, since SQLite leaves it undefined
                // after a conversion. What is not text is read as an integer, so NULL becomes "0"
                // and a real loses its fraction; that does no harm, as only the number of values
                // is returned.
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    sink.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                static_cast<size_t>(sqlite3_column_bytes(s, c)));
                else
                    sink = std::to_string(sqlite3_column_int64(s, c));
                ++values;
            }
    }
    return values;
}

// The regular files of a folder and their bytes.
std::vector<std::pair<fs::path, std::string>> ReadDirectory(const fs::path& dir)
{
    // Subfolders are not entered. All the contents are held in memory at once, so that a floor can
    // write them again without reading them first.
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files.emplace_back(entry.path(), ReadHostFile(entry.path()));
    return files;
}

// ---------------------------------------------------------------- figures

long PeakKilobytes()
{
    // On Linux ru_maxrss is in kilobytes and is the highest point of the whole process so far. It
    // does not fall when memory is freed, so the difference of two calls shows only growth beyond
    // the earlier peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Measures the reader on plain, text-heavy input. Its memory figure is the growth of the process's
// peak, so it has to run before anything else drives that peak up; main calls it first.
void RtfFigures(size_t megabytes)
{
    // The shift turns megabytes into bytes: 40 becomes 41943040. The speed below is worked out
    // from the length the text really has, not from the one asked for.
    const std::string rtf = MakeTextHeavyRtf(megabytes << 20);
    const std::string size = std::to_string(megabytes) + " MB";
    const double mb = static_cast<double>(rtf.size()) / (1 << 20);

    // The first read measures the memory; the document is kept until then.
    const long before = PeakKilobytes();
    double first = 0;
    {
        RtfDocument document;
        first = Seconds([&] { document = ReadRtf(rtf); });
        const long after = PeakKilobytes();
        if (document.Paragraphs.empty())
            throw std::runtime_error("the RTF reader gave no paragraph");
        // Kilobytes are brought to bytes before the division: a growth of 81920 KB on an input of
        // 40 MB gives 2.0, twice the input.
        const double extra = static_cast<double>(after - before) * 1024 / static_cast<double>(rtf.size());
        AddRow({"RTF reader: memory beyond the input", size, std::to_string((after - before) / 1024) + " MB", "",
                "the input", std::to_string(rtf.size() >> 20) + " MB", extra});
    }
    // The document is let go outside the time measured.
    double reader = first;
    // With the first read this makes three runs, as many as each floor gets.
    for (int run = 0; run < 2; ++run) {
        RtfDocument document;
        reader = std::min(reader, Seconds([&] { document = ReadRtf(rtf); }));
    }
    // Being volatile, the sink must really be written, so the compiler cannot drop the scans as
    // work without a result.
    volatile size_t sink = 0;
    const double scan = Best(3, [&] { sink = sink + ByteScan(rtf); });
    std::string text;
    const double tokenize = Best(3, [&] { sink = sink + MinimalTokenize(rtf, text); });
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f MB/s", mb / reader);
    // The same reader time is reported twice, once against each floor. The item count of 0 leaves
    // the per item cell empty.
    Report(std::string("RTF reader (") + speed + ")", size, reader, 0, "byte scan", scan);
    Report(std::string("RTF reader (") + speed + ")", size, reader, 0, "minimal tokenizer", tokenize);
}

// The peak resident size since the last ResetPeak, in kilobytes (Linux's
// VmHWM); the peak of the process where the peak cannot be reset.
long ResetPeak()
{
    // Writing 5 to this file makes Linux set the process's peak back to its present resident size.
    // The write is buffered and reaches the kernel only at the close, so the stream is tested
    // after it; the result is 0 on success and -1 otherwise.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return clear ? 0 : -1;
}

// The field is given with its colon and must start the line. From "VmRSS:   1234 kB" the rest is "
// 1234 kB"; stol skips the blanks and stops at the unit, giving 1234. The result is -1 when no
// line starts with the field.
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// The memory a read takes beyond its input: the peak resident size during
// the read, less the resident size before it.
long ReadPeakKilobytes(const std::string& rtf, RtfDocument& document)
{
    // Memory that earlier figures let go goes back to the system first: it
    // would otherwise be used again without showing in the resident size.
    malloc_trim(0);
    // Both readings depend on whether the reset worked. If it did, the peak of this read is set
    // against the resident size before it; if not, only growth beyond the process's earlier peak
    // shows, which can be 0 after a larger figure.
    const bool reset = ResetPeak() == 0;
    const long before = reset ? StatusKilobytes("VmRSS:") : PeakKilobytes();
    document = ReadRtf(rtf);
    const long after = reset ? StatusKilobytes("VmHWM:") : PeakKilobytes();
    return after - before;
}

// The reader on the two kinds of documents that cost it most: pictures and
// other skipped destinations, whose data it only steps over (floor: the
// byte scan), and text with a format change every twenty bytes (floor: the
// minimal tokenizer; and the memory beyond the input).
void RtfSkipAndDenseFigures(size_t megabytes)
{
    const std::string size = std::to_string(megabytes) + " MB";
    volatile size_t sink = 0;
    char speed[32];
    {
        const std::string rtf = MakePictureHeavyRtf(megabytes << 20);
        const double mb = static_cast<double>(rtf.size()) / (1 << 20);
        RtfReadReport report;
        const double reader = Best(3, [&] { sink = sink + ReadRtf(rtf, {}, &report).Paragraphs.size(); });
        // Without a picture the reader would have nothing to step over and the row would measure
        // something else.
        if (report.Pictures == 0)
            throw std::runtime_error("the picture-heavy document has no picture");
        const double scan = Best(3, [&] { sink = sink + ByteScan(rtf); });
        std::snprintf(speed, sizeof speed, "%.0f MB/s", mb / reader);
        Report(std::string("RTF reader, pictures (") + speed + ")", size, reader, 0, "byte scan", scan);
    }
    {
        // The picture-heavy input went away with the block above, so the two large texts are never
        // in memory together.
        const std::string rtf = MakeFormatDenseRtf(megabytes << 20);
        const double mb = static_cast<double>(rtf.size()) / (1 << 20);
        long extra = 0;
        {
            // In a block of its own, so that this document is let go before the timed reads begin.
            RtfDocument document;
            extra = ReadPeakKilobytes(rtf, document);
            if (document.Paragraphs.empty())
                throw std::runtime_error("the RTF reader gave no paragraph");
        }
        AddRow({"RTF reader, format-dense: memory beyond the input", size, std::to_string(extra / 1024) + " MB", "",
                "the input", std::to_string(rtf.size() >> 20) + " MB",
                static_cast<double>(extra) * 1024 / static_cast<double>(rtf.size())});
        double reader = 1e9;
        // Written as a loop and not through Best, because the document then outlives the timed
        // call and its release is not counted.
        for (int run = 0; run < 3; ++run) {
            RtfDocument document;
            reader = std::min(reader, Seconds([&] { document = ReadRtf(rtf); }));
        }
        std::string text;
        const double tokenize = Best(3, [&] { sink = sink + MinimalTokenize(rtf, text); });
        std::snprintf(speed, sizeof speed, "%.0f MB/s", mb / reader);
        Report(std::string("RTF reader, format-dense (") + speed + ")", size, reader, 0, "minimal tokenizer", tokenize);
    }
}

// Generates one project and reports five figures on it. The order matters: the build writes the
// files that the title compiler reads, and the floors of both go through the list of those files.
// The project is closed each time before a floor opens the same database with raw SQLite.
void ProjectFigures(const std::string& stage, int pages, const fs::path& dir)
{
    const std::string title = (dir / ("Big" + std::to_string(pages) + ".PXA")).string();
    const std::string before = (dir / ("Before" + std::to_string(pages) + ".PXA")).string();
    std::fprintf(stderr, "Generating a project of %d pages...\n", pages);
    GeneratorOptions options;
    options.StageRoot = stage;
    options.TitleHost = title;
    options.Pages = pages;
    // A second project file, for the state before the topics are added; RawAddTopics needs it,
    // since it throws when a topic is already there.
    options.BeforeTopicsHost = before;
    const GeneratorResult generated = GenerateProject(options);
    const std::string size = std::to_string(pages) + " pages";

    // Run once and not through Best: the inserted topics stay in the file, so a second run would
    // find the first one taken.
    const double raw = RawAddTopics(before, GeneratedTopics(pages));
    Report("AddTopic x " + std::to_string(generated.Topics), size, generated.AddTopicSeconds, generated.Topics,
           "raw SQLite, same lookups", raw);

    const std::string windows = WindowsFromHost(title);
    // Takes off the four characters of ".PXA", since OpenProject is given the name without its
    // extension: a path ending in Big1000.PXA becomes one ending in Big1000.
    const std::string basePath = windows.substr(0, windows.size() - 4);
    ProjectDatabase p;
    long rows = 0;
    // The close is timed along with the open, as the floor closes its connection within its time
    // as well.
    const double open = Best(g_runs, [&] {
        if (!OpenProject(p, basePath).Ok())
            throw std::runtime_error("OpenProject failed");
        CloseProgress();
        CloseProject(p);
    });
    // The number of rows walked here also serves as the item count of the OpenProject row.
    const double rawOpen = Best(g_runs, [&] { rows = RawOpenProject(title); });
    Report("OpenProject", size, open, rows, "raw SQLite, same reads", rawOpen);

    if (!OpenProject(p, basePath).Ok())
        throw std::runtime_error("OpenProject failed");
    CloseProgress();
    long groups = 0;
    const double lists = Best(g_runs, [&] {
        // Set back in each run, so that it ends as the sum of one run and not of all of them.
        groups = 0;
        for (const GroupKind kind : {GroupKind::Browse, GroupKind::Search, GroupKind::Keyword})
            groups += LoadGroupList(p, kind, GroupProgress::Quiet).Count;
    });
    CloseProject(p);
    RawDb rawDb(title);
    RawGroupReader reader(rawDb);
    // The statements were prepared when the reader was built, so only the reading is timed. Both
    // sides must find the same number of groups, or the comparison would be worthless.
    const double rawLists = Best(g_runs, [&] {
        if (reader.Read() != groups)
            throw std::runtime_error("raw: the group lists differ");
    });
    Report("LoadGroupList x 3 (" + std::to_string(groups) + " groups)", size, lists, groups, "raw SQLite, same reads",
           rawLists);

    // The title build without the compiler; the floor reads every row of the
    // project in one pass and writes the bytes the build wrote to the same files.
    const fs::path buildDir = dir / ("Build" + std::to_string(pages));
    fs::create_directories(buildDir);
    if (!OpenProject(p, basePath).Ok())
        throw std::runtime_error("OpenProject failed");
    CloseProgress();
    // The topic and project files are kept because the title compiler and the floors need them
    // afterwards. The compiler is left out here, as it has a figure of its own.
    const double build = Seconds([&] {
        if (!ShowOutcome(BuildTitle(p, ShowMessage, WindowsFromHost(buildDir.string()), basePath, {.keepTopicFiles = true, .keepProjectFile = true, .runCompiler = false})))
            throw std::runtime_error("BuildTitle failed");
    });
    CloseProject(p);
    // Taken before the title compiler runs, so that the list holds what the build left and not the
    // compiled title. The floor writes the same bytes back, so the compiler still gets the build's
    // output.
    const auto built = ReadDirectory(buildDir);
    const double buildFloor = Best(g_runs, [&] {
        RawReadEverything(title);
        for (const auto& [path, bytes] : built)
            WriteHostFile(path, bytes);
    });
    Report("BuildTitle, no compiler (" + std::to_string(built.size()) + " files)", size, build, pages,
           "read every row, write the same bytes", buildFloor);

    // The title compiler on what the build wrote; the floor reads every input
    // and writes as many bytes as the compiled title has into one file, synced once.
    const std::string stem = "Big" + std::to_string(pages);
    CompileResult compiled;
    const double compile = Seconds([&] { compiled = CompileTitle(WindowsFromHost((buildDir / (stem + ".PXP")).string())); });
    if (compiled.ExitCode != 0)
        throw std::runtime_error("the title compiler failed: " + compiled.Error);
    // file_size throws when there is no such file, so a compiler run that reports success but
    // leaves no title also ends the benchmark.
    const size_t outputBytes = fs::file_size(buildDir / (stem + ".P14"));
    const fs::path floorFile = dir / "FLOOR.BIN";
    const double compileFloor = Best(g_runs, [&] {
        // Comparing the sizes proves that each input was read in full.
        for (const auto& [path, bytes] : built)
            if (ReadHostFile(path).size() != bytes.size())
                throw std::runtime_error("floor: an input changed");
        const int fd = ::open(floorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(1 << 20, 'x');
        // Goes out in blocks of 1 MiB with a shorter last one: 2.5 MiB is written as 1, 1 and 0.5.
        // A write that takes fewer bytes than asked counts as a failure and is not continued.
        for (size_t left = outputBytes; left > 0;) {
            const size_t n = std::min(left, block.size());
            if (::write(fd, block.data(), n) != static_cast<ssize_t>(n))
                throw std::runtime_error("floor: a write failed");
            left -= n;
        }
        ::fsync(fd);
        ::close(fd);
    });
    fs::remove(floorFile);
    Report("Title compiler (" + std::to_string(compiled.Topics) + " topics)", size, compile, compiled.Topics,
           "read the inputs, write the output", compileFloor);
}

// "1000,4000" gives 1000 and 4000, in that order. An empty text gives an empty list, and main then
// runs no project figures.
std::vector<int> ParseSizes(const std::string& text)
{
    std::vector<int> sizes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        sizes.push_back(std::stoi(item));
    return sizes;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string stage;
    std::vector<int> sizes = {1000, 4000, 16000};
    size_t rtfMegabytes = 40;
    // Options come in pairs of name and value, hence the step of two; a last word without a
    // partner is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--sizes")
            sizes = ParseSizes(argv[i + 1]);
        else if (option == "--rtf-mb")
            rtfMegabytes = std::stoul(argv[i + 1]);
        else if (option == "--runs")
            g_runs = std::max(1, std::stoi(argv[i + 1]));
        else if (option == "--stage")
            stage = argv[i + 1];
        else {
            std::cerr << "usage: catalog_bench [--sizes 1000,4000,16000] [--rtf-mb 40] [--runs 3] [--stage DIR]\n";
            return 2;
        }
    }
    if (stage.empty())
        stage = CW_DEFAULT_STAGE_ROOT;

    // Put in place before any project is opened, so that drawing the progress does not count in
    // the times.
    SetProgressDisplay(std::make_unique<SilentProgress>());
    InstallScriptedUi();
    // A writable array, because mkdtemp puts the folder's real name in place of the X's.
    char pattern[] = "/tmp/catalog_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    int status = 0;
    try {
        // --rtf-mb 0 leaves these figures out. They come before the projects because the first of
        // them depends on a process peak that nothing has raised yet.
        if (rtfMegabytes > 0) {
            RtfFigures(rtfMegabytes);
            RtfSkipAndDenseFigures(rtfMegabytes);
        }
        for (int pages : sizes)
            ProjectFigures(stage, pages, dir);
        // Reached only when every figure succeeded. After an exception there is no table, but the
        // rows already finished have been written to stderr.
        PrintTable();
    } catch (const std::exception& e) {
        std::cerr << "catalog_bench: " << e.what() << "\n";
        status = 1;
    }
    // Placed after the try block, so that the folder goes away after a failure as well as after a
    // success.
    fs::remove_all(dir);
    return status;
}
