// import_bench: products from a CSV of N rows (a small PNG picture each) into
// pages of a generated title, as PXAuthor.EXE --import makes them, beside the
// floor of inserting the same rows with raw SQLite in one transaction and
// copying the same files; then the same file again (nothing changed, nothing
// written), and the process's peak memory beside the sheet and its pictures.
//   build/bench/import_bench [--rows 10000] [--stage DIR]
#include "BenchTable.h"
#include "Generator.h"

#include "authoring/OpenTitle.h"
#include "authoring/ProductImport.h"
#include "platform/WinPath.h"
#include "sheets/ReadSheet.h"

#include <QCoreApplication>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The lengths are spelled out because the pieces contain zero bytes, at which a plain C string
// would end. The result is a PNG signature, the start of a header giving 16 by 16 pixels, and
// filler, 1024 bytes together.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8) +
                         std::string("\0\0\0\x10\0\0\0\x10", 8) + std::string(1000, 'p');

// The temporary stream is closed at the end of the statement, so the file can be read as soon as
// this returns.
void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// On Linux ru_maxrss is in kilobytes. It is a high-water mark for the whole process and does not
// fall when memory is freed, so the moment of the call decides which work it covers.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A failure ends the process with status 1 instead of throwing, so the handler in main does not
// see it.
void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::cerr << "sqlite: " << (error ? error : "?") << "\n";
        std::exit(1);
    }
}

// The same rows as the import writes, with raw SQLite in one transaction, and the same files copied.
double Floor(const std::string& projectHost, const fs::path& sheetDir, const fs::path& copyDir, int rows)
{
    // The measured time runs from opening the database to closing it, and so includes preparing
    // the statements, the file copies and the commit.
    return Seconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(projectHost.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The table has to exist before the statements below are prepared, because SQLite resolves
        // table names at that point. It stands for the record of which page belongs to which
        // product key.
        Exec(db, "CREATE TABLE IF NOT EXISTS \"Floor Keys\" (\"Product Key\" TEXT, \"Page ID\" INTEGER)");
        Exec(db, "BEGIN");
        sqlite3_stmt* page = nullptr;
        sqlite3_stmt* pane = nullptr;
        sqlite3_stmt* topic = nullptr;
        sqlite3_stmt* keyword = nullptr;
        sqlite3_stmt* media = nullptr;
        sqlite3_stmt* key = nullptr;
        sqlite3_stmt* lookup = nullptr;
        // The statements are prepared once and bound again for each row, so parsing SQL does not
        // grow with the number of rows.
        sqlite3_prepare_v2(db, "INSERT INTO \"Page Instances\" (\"Context String\", Title, \"Template ID\", \"Browse Group ID\", \"Browse Group Position\") VALUES (?, ?, 2, 1, ?)", -1, &page, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Panes (\"Page ID\", \"Page Index\", \"Pane Type\", Name, \"Topic ID\", \"Media Element ID\", EWString) VALUES (?, ?, ?, 'Pane', ?, ?, ?)", -1, &pane, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Topics (\"Topic Name\", \"Context String\", Type, Searchable, Text) VALUES (?, ?, 1, 1, ?)", -1, &topic, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO \"Keyword Lookup\" (\"Page ID\", \"Group ID\", Keyword) VALUES (?, 1, ?)", -1, &keyword, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO \"Media Elements\" (\"File Name\", Path, \"In Baggage\") VALUES (?, 'D:\\', 1)", -1, &media, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO \"Floor Keys\" VALUES (?, ?)", -1, &key, nullptr);
        sqlite3_prepare_v2(db, "SELECT 1 FROM \"Page Instances\" WHERE upper(\"Context String\") = upper(?)", -1, &lookup, nullptr);
        // The reset makes a statement ready for new values. For the lookup, a single step is
        // enough to learn whether a matching row exists.
        auto run = [](sqlite3_stmt* s) {
            sqlite3_step(s);
            sqlite3_reset(s);
        };
        for (int i = 1; i <= rows; ++i) {
            const std::string n = std::to_string(i);
            const std::string context = "FProduct" + n;
            // The lookups the import makes for a free context string and topic names.
            sqlite3_bind_text(lookup, 1, context.c_str(), -1, SQLITE_TRANSIENT);
            run(lookup);
            sqlite3_bind_text(page, 1, context.c_str(), -1, SQLITE_TRANSIENT);
            // SQLITE_TRANSIENT makes SQLite take its own copy. That is needed here because the
            // joined string is a temporary, gone before run steps the statement.
            sqlite3_bind_text(page, 2, ("Product " + n).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(page, 3, i);
            run(page);
            // Must be read before the next insert on this connection, which would replace the
            // value. The same holds for the topic and media IDs below.
            const sqlite3_int64 pageId = sqlite3_last_insert_rowid(db);
            sqlite3_int64 topics[2] = {0, 0};
            for (int t = 0; t < 2; ++t) {
                const std::string name = context + "_" + std::to_string(t + 1);
                sqlite3_bind_text(topic, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(topic, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(topic, 3, ("{\\rtf1 The description of product " + n + ".\\par}").c_str(), -1, SQLITE_TRANSIENT);
                run(topic);
                topics[t] = sqlite3_last_insert_rowid(db);
            }
            const std::string file = "p" + n + ".png";
            fs::copy_file(sheetDir / file, copyDir / file, fs::copy_options::overwrite_existing);
            sqlite3_bind_text(media, 1, file.c_str(), -1, SQLITE_TRANSIENT);
            run(media);
            const sqlite3_int64 mediaId = sqlite3_last_insert_rowid(db);
            // Panes 1 and 2 get type 1 and a topic, with 0 as the media ID; pane 3 gets type 2,
            // the media ID and the picture string, with 0 as the topic. Pane 2 of row 7 thus shows
            // the topic FProduct7_2.
            for (int p = 1; p <= 3; ++p) {
                sqlite3_bind_int64(pane, 1, pageId);
                sqlite3_bind_int(pane, 2, p);
                sqlite3_bind_int(pane, 3, p == 3 ? 2 : 1);
                sqlite3_bind_int64(pane, 4, p == 3 ? 0 : topics[p - 1]);
                sqlite3_bind_int64(pane, 5, p == 3 ? mediaId : 0);
                sqlite3_bind_text(pane, 6, p == 3 ? ("{ewl PXIMG,PXIMAGE, !" + file + "}").c_str() : "", -1, SQLITE_TRANSIENT);
                run(pane);
            }
            sqlite3_bind_int64(keyword, 1, pageId);
            sqlite3_bind_text(keyword, 2, ("kw" + n).c_str(), -1, SQLITE_TRANSIENT);
            run(keyword);
            sqlite3_bind_text(key, 1, ("SKU" + n).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(key, 2, pageId);
            run(key);
        }
        // Statements are finalized before the close because sqlite3_close refuses a connection
        // that still has some open.
        for (sqlite3_stmt* s : {page, pane, topic, keyword, media, key, lookup})
            sqlite3_finalize(s);
        Exec(db, "COMMIT");
        sqlite3_close(db);
    });
}

}  // namespace

// Generates a small title, writes the sheet and pictures, imports them twice, runs the floor on a
// copy and prints the table. The exit status is 0 when the targets are met, 1 when one is missed
// or a step throws, and 2 for a bad command line.
int main(int argc, char** argv)
{
    std::string stage = CW_DEFAULT_STAGE_ROOT;
    int rows = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // At least 10 rows are used. Text that is not a number becomes 0 in atoi and so also ends
        // up as 10. An option without its value falls through to the usage message.
        if (option == "--rows" && i + 1 < argc)
            rows = std::max(10, std::atoi(argv[++i]));
        else if (option == "--stage" && i + 1 < argc)
            stage = argv[++i];
        else {
            std::cerr << "usage: import_bench [--rows 10000] [--stage DIR]\n";
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place.
    char pattern[] = "/tmp/import_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    int status = 0;
    try {
        const fs::path titleDir = dir / "title";
        const fs::path sheetDir = dir / "sheet";
        const fs::path floorDir = dir / "floor";
        fs::create_directories(titleDir);
        fs::create_directories(sheetDir);
        fs::create_directories(floorDir);
        const std::string host = (titleDir / "BENCH.PXA").string();
        GeneratorOptions options;
        options.StageRoot = stage;
        options.TitleHost = host;
        // Twenty pages fill exactly one browse sequence, so the title is small beside the imported
        // rows.
        options.Pages = 20;
        GenerateProject(options);
        // Taken before the import, so that the floor starts from the same rows as the import does.
        fs::copy_file(host, dir / "FLOOR.PXA");

        std::string csv = "SKU,Title,Description,Picture,Keywords,Category\n";
        for (int i = 1; i <= rows; ++i) {
            const std::string n = std::to_string(i);
            // The description is quoted because it contains a comma, which would otherwise split
            // it into two fields. The remainder spreads the products over ten categories, Group0
            // to Group9.
            csv += "SKU" + n + ",Product " + n + ",\"The description of product " + n + ", word" + n + ".\",p" + n + ".png,kw" + n +
                   ",Group" + std::to_string(i % 10) + "\n";
            // The row number appended to the bytes makes the content of each picture different.
            Write(sheetDir / ("p" + n + ".png"), kPng + n);
        }
        Write(sheetDir / "products.csv", csv);
        const long sheetBytes = static_cast<long>(csv.size());
        // The 5 allows for the digits of the row number that are appended to each picture. For
        // 10000 rows this gives 10000 x 1029 = 10290000 bytes.
        const long pictureBytes = static_cast<long>(rows) * static_cast<long>(kPng.size() + 5);
        // Read once the sheet text has been built and written, so that the cost of making the
        // input is not charged to the import.
        const long baseKb = PeakKilobytes();

        OpenTitle title;
        if (!title.Open(WindowsFromHost(host)).Ok())
            throw std::runtime_error("the generated title does not open");
        const std::int32_t templateId = FindTemplate(title.Project(), "Item with Picture Right");
        // Runs one complete import, reading and mapping the sheet afresh, so both timings include
        // that work. It throws when the import fails or when its effect on the history does not
        // match expectWrites.
        auto import = [&](bool expectWrites) {
            Sheet sheet = ReadSheetFile((sheetDir / "products.csv").string());
            std::vector<std::string> panes;
            for (const auto& [name, picture] : TemplatePaneNames(title.Project(), templateId))
                panes.push_back(name);
            // The first row of the sheet supplies the headers, which are matched against the
            // template's pane names, with SKU given as the key column.
            ImportMap map = MapByHeaders(sheet.Rows.front(), panes, "SKU");
            ImportOptions o;
            o.TemplateId = templateId;
            o.SheetFolder = WindowsFromHost(sheetDir.string()) + "\\";
            o.TitleFolder = WindowsFromHost(titleDir.string()) + "\\";
            auto command = std::make_unique<ImportProductsCommand>(std::move(sheet), std::move(map), o);
            // The handle is taken now because the command is moved into Do, after which this
            // pointer is empty.
            const auto report = command->ReportHandle();
            // A moved history index is the sign that the import wrote something: the first run
            // must move it and the repeated run must leave it where it was.
            const std::size_t before = title.History().Index();
            const Outcome done = title.Do(std::move(command));
            if (!done.Ok())
                throw std::runtime_error(done.Failure() ? done.Failure()->text : "the import failed");
            if ((title.History().Index() != before) != expectWrites)
                throw std::runtime_error(expectWrites ? "the import wrote nothing" : "the repeated import wrote rows");
            std::cerr << report->Text().substr(report->Text().rfind("Pages added"));
        };
        // The order matters: the second run has nothing to write only because the first has
        // already added the same products.
        const double first = Seconds([&] { import(true); });
        // Read before the second import and the floor, whose memory use could otherwise raise the
        // mark.
        const long peakKb = PeakKilobytes();
        const double again = Seconds([&] { import(false); });
        title.Close();
        const double floor = Floor((dir / "FLOOR.PXA").string(), sheetDir, floorDir, rows);

        const std::string size = std::to_string(rows) + " rows";
        Report("Import, a picture each (target 10 s, 5x floor)", size, first, rows,
               "raw SQLite, same rows, one transaction, same files copied", floor);
        Report("Import again, nothing changed (target 2 s)", size, again, rows, "the first import", first);
        // Three times the input, turned from bytes into kilobytes to match the peak figures. At
        // 10000 rows the pictures alone contribute about 30146 KB.
        const double budgetKb = 3.0 * static_cast<double>(sheetBytes + pictureBytes) / 1024.0;
        // The last value is the share of the budget used, so anything up to 1 meets the target.
        AddRow({"Import, peak memory above the start (target under 3x sheet + pictures)", size,
                std::to_string((peakKb - baseKb) / 1024) + " MB", "",
                "3 x (sheet " + std::to_string(sheetBytes / 1024) + " KB + pictures " + std::to_string(pictureBytes / 1024) + " KB)",
                std::to_string(static_cast<long>(budgetKb / 1024)) + " MB", (peakKb - baseKb) / budgetKb});
        PrintTable();
        // These limits repeat the ones in the row labels and must be changed together with them.
        // The times are absolute and do not scale with --rows.
        if (first > 10 || first > 5 * floor || again > 2 || peakKb - baseKb > budgetKb)
            status = 1;
    } catch (const std::exception& e) {
        std::cerr << "import_bench: " << e.what() << "\n";
        status = 1;
    }
    // Reached after success and after an exception alike. The title was declared inside the try
    // block, so it is already destroyed when its directory is removed.
    fs::remove_all(dir);
    return status;
}
