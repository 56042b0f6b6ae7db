/*
 * Builds the titles and players that tests run against, by two routes. The fast route writes a
 * compiled title straight into a SQLite file: source RTF is split into regions, each topic is
 * inserted with its browse and text rows, and the Db object holds one transaction that ends when
 * it goes out of scope. The slow route fills WizardSettings and runs the generator, the player
 * compile and, for the wizard sample, the project save and title build. Those steps depend on
 * their order, since paths must be derived before choices are set and the player is made before
 * the title.
 */
#include "SampleTitle.h"

#include "titlebuild/BuildTitle.h"
#include "player/GeneratePlayer.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "project/ProjectDatabase.h"
#include "project/SaveWizardResults.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"
#include "support/TestDrives.h"
#include "compiled/CompiledTitle.h"
#include "tools/player/PlayerPayload.h"
#include "tools/vb32/Vb32.h"

#include "platform/WinPath.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Binary mode keeps pictures byte for byte. A file that cannot be opened throws, while an empty
// one gives an empty string.
std::string ReadHost(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Owns the connection and a single transaction spanning its lifetime, so the rows are committed
// only once the object is destroyed.
class Db {
public:
    // Any file left by an earlier run is deleted first, because the schema must go into an empty
    // database. A missing file is no error.
    explicit Db(const std::string& path)
    {
        ::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot create " + path);
        Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    }
    ~Db()
    {
        Exec("COMMIT");
        sqlite3_close(m_db);
    }
    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before it is freed, as SQLite allocated the buffer and the
            // exception outlives it.
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text + " in " + sql);
        }
    }
    // Runs a statement with text (or blob, when a value starts with "\x01blob:") values.
    void Run(const char* sql, const std::vector<std::string>& values, const std::vector<bool>& blobs = {})
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The flag at the same index decides the type, and a missing flag means text. With
            // {false, true} the first value is text and the second a blob.
            const bool blob = i < blobs.size() && blobs[i];
            // Parameters count from 1, values from 0. Numbers also arrive as text, so statements
            // that need an integer cast it themselves.
            if (blob)
                sqlite3_bind_blob(s, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(s, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
        }
        // One step must finish the statement, so a query that returns a row would be reported as
        // an error. Finalizing before the check releases the statement on both paths.
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql);
    }

private:
    sqlite3* m_db = nullptr;
};

// Values for one Topics row. Browse group and position are strings so that an empty one can be
// stored as NULL.
struct Topic {
    int id;
    std::string context, title, keywords, browseGroup, browsePosition, macros, nsr, sr, ew;
    bool nonScrolling = false, placeholder = false;
};

// The non-scrolling and scrolling documents of an RTF text, as the compiler stores them.
std::pair<std::string, std::string> SplitRegions(const std::string& rtf, std::string* body)
{
    const RtfDocument doc = ReadRtf(rtf);
    RtfDocument nsr, sr;
    // Both halves inherit the default font, otherwise text that names no font of its own could
    // change its look after the split.
    nsr.DefaultFontFamily = sr.DefaultFontFamily = doc.DefaultFontFamily;
    const int keep = NonScrollingParagraphCount(doc);
    // Paragraphs below the count go to the non-scrolling part, the rest to the scrolling part.
    // With a count of 1, paragraph 0 is split off and paragraph 1 starts the other.
    for (int i = 0; i < static_cast<int>(doc.Paragraphs.size()); ++i)
        (i < keep ? nsr : sr).Paragraphs.push_back(doc.Paragraphs[static_cast<std::size_t>(i)]);
    // The plain text is taken from the whole document, so headings in the non-scrolling part are
    // searchable too.
    if (body)
        *body = DocumentText(doc);
    // Without non-scrolling paragraphs the first string is empty, not an RTF shell with no text.
    // The second is written in either case.
    return {nsr.Paragraphs.empty() ? std::string() : WriteRtf(nsr), WriteRtf(sr)};
}

// Spreads one topic over up to three tables, keyed by the same id. The body is stored only when
// the topic has a title.
void InsertTopic(Db& db, const Topic& t, const std::string& body)
{
    db.Run("INSERT INTO Topics(Id, ContextString, Title, Keywords, BrowseGroup, BrowsePosition, EntryMacros, NsrRtf, SrRtf, "
           "EmbeddedWindow, NonScrolling, IsPlaceholder, SourceFile) VALUES (?1, ?2, ?3, ?4, NULLIF(?5, ''), "
           "CAST(NULLIF(?6, '') AS INTEGER), ?7, ?8, ?9, ?10, ?11, ?12, 'test')",
           {std::to_string(t.id), t.context, t.title, t.keywords, t.browseGroup, t.browsePosition, t.macros, t.nsr, t.sr, t.ew,
            t.nonScrolling ? "1" : "0", t.placeholder ? "1" : "0"});
    if (!t.browseGroup.empty())
        db.Run("INSERT INTO BrowseSequence(GroupName, Position, TopicId) VALUES (?1, CAST(?2 AS INTEGER), ?3)",
               {t.browseGroup, t.browsePosition, std::to_string(t.id)});
    // The rowid equals the topic id, which ties a text match back to its topic. Untitled picture
    // topics stay out of the index.
    if (!t.title.empty())
        db.Run("INSERT INTO TopicText(rowid, Title, Body) VALUES (?1, ?2, ?3)", {std::to_string(t.id), t.title, body});
}

void Keyword(Db& db, const std::string& word, int topic)
{
    db.Run("INSERT INTO Keywords(GroupTag, Keyword, TopicId) VALUES ('K', ?1, ?2)", {word, std::to_string(topic)});
}

std::string Resource(const std::string& name) { return ReadHost(SourceDir() + "/data/Resources/" + name); }

// The item template's macros as the title build expands them.
std::string ItemMacros(bool pictureRight, int picturePane, int pictureElement, const std::string& details)
{
    // Both layouts tile a 100 by 100 area: panes 1 and 2 share a column 60 wide, 55 and 45 high,
    // and pane 3 fills the other 40. Only the side of the picture changes.
    const std::string windows = pictureRight ? "PaneWindow(1,0,0,60,55);PaneWindow(2,0,55,60,45);PaneWindow(3,60,0,40,100)"
                                             : "PaneWindow(1,40,0,60,55);PaneWindow(2,40,55,60,45);PaneWindow(3,0,0,40,100)";
    // The picture topic's context is built from the two numbers, so 7 and 4 give __7_4.
    // WriteSampleTitle must name that topic the same way.
    return "MasterPane(1);" + windows + ";PaneColors(1,&HC0FFFF,&HFFFFFF);PaneColors(2,&HC0FFFF,&HFFFFFF);PaneTopic(2," +
           details + ");PaneTopic(3,__" + std::to_string(picturePane) + "_" + std::to_string(pictureElement) + ")";
}

}  // namespace

// Topic 1 is the home page, 2 to 4 are the first item's page, details and picture, and 5 to 7 the
// second's. The jump and keyword rows at the end rely on these ids.
void WriteSampleTitle(const std::string& hostPath, const SampleTitleOptions& options)
{
    Db db(hostPath);
    db.Exec(kCompiledTitleSchema);
    // A negative version selects the current format; any other number is stored as given.
    db.Run("INSERT INTO Format(Version) VALUES (CAST(?1 AS INTEGER))",
           {std::to_string(options.version < 0 ? kCompiledTitleVersion : options.version)});
    db.Run("INSERT INTO Title(Name, Contents) VALUES ('Shop', 'homepage')", {});
    db.Run("INSERT INTO Groups(Name, Caption, IsBrowse) VALUES ('_1', 'Catalog', 1)", {});
    db.Run("INSERT INTO KeywordGroups(Tag, Name) VALUES ('K', 'Keywords')", {});
    // An empty group turns browsing off throughout: InsertTopic then stores NULL and adds no
    // BrowseSequence row.
    const std::string browse = options.browse ? "_1" : "";

    Topic home{1, "homepage", "Home Page", "K:catalog;", browse, options.browse ? "0" : "",
               "MasterPane(1);PaneWindow(1,0,0,100,100);PaneColors(1,&HC0FFFF,&HFFFFFF)" + options.extraMacros, "",
               "", "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}"};
    home.placeholder = true;
    // Passing the text through the reader and writer puts it in the same RTF form as the split
    // topics.
    home.sr = WriteRtf(ReadRtf("{\\rtf1\\ansi {ewl PXIMG,PXIMAGE, !CATALOG.SHG}\\par}"));
    InsertTopic(db, home, "");

    // The kettle's details jump to the blanket.
    std::string cat2 = Resource("CAT2.RTF");
    // Inserting before the last closing brace keeps the new paragraph inside the RTF group. Item2
    // is topic 5, while no topic inserted here has the context Nowhere.
    cat2.insert(cat2.rfind('}'), "\\pard\\plain See also the {\\uldb Meadow Wool Blanket}{\\v Item2} or {\\ul our shop}{\\v Nowhere}.\\par\n");
    struct Item {
        int page, details, picture;
        const char* context;
        const char* description;
        const char* detailText;
        std::string detailRtf;
        const char* bmp;
        bool right;
        int pane;
    };
    const Item items[] = {{2, 3, 4, "Item1", "CAT1.RTF", "CAT2", cat2, "ITEM1.BMP", true, 7},
                          {5, 6, 7, "Item2", "CAT3.RTF", "CAT4", Resource("CAT4.RTF"), "ITEM2.BMP", false, 10}};
    // The home page holds position 0, so the items take 5 and 10.
    int position = 5;
    for (const Item& it : items) {
        std::string body;
        auto [nsr, sr] = SplitRegions(Resource(it.description), &body);
        Topic page{it.page, it.context, it.context, "", browse, options.browse ? std::to_string(position) : "",
                   ItemMacros(it.right, it.pane, it.picture, it.detailText), nsr, sr, ""};
        InsertTopic(db, page, body);
        auto [dn, ds] = SplitRegions(it.detailRtf, &body);
        // The details topic reuses the page's title, has no browse group, and carries the page's
        // context after an @ in its macros, such as @Item1.
        Topic details{it.details, it.detailText, it.context, "", "", "", std::string("@") + it.context, dn, ds, ""};
        InsertTopic(db, details, body);
        // The name in the embedded window text must match the Baggage row written below, which
        // holds the picture's bytes.
        Topic picture{it.picture, "__" + std::to_string(it.pane) + "_" + std::to_string(it.picture), "", "", "", "", "", "",
                      "", std::string("{ewl PXIMG,PXIMAGE, !") + it.bmp + "}"};
        picture.placeholder = true;
        InsertTopic(db, picture, "");
        db.Run("INSERT INTO Baggage(Name, Data) VALUES (?1, ?2)", {it.bmp, Resource(it.bmp)}, {false, true});
        position += 5;
    }
    // Topic 3 is the kettle's details, and the hot text and target repeat the link added to its
    // RTF above.
    db.Run("INSERT INTO Jumps(TopicId, Seq, HotText, Target) VALUES (3, 1, 'Meadow Wool Blanket', 'Item2')", {});
    db.Run("INSERT INTO Baggage(Name, Data) VALUES ('CATALOG.SHG', ?1)", {Resource("CATALOG.SHG")}, {true});
    Keyword(db, "catalog", 1);
    Keyword(db, "kettle", 2);
    Keyword(db, "kitchen", 2);
    Keyword(db, "blanket", 5);
    // One word on two topics takes two rows, giving a keyword with more than one match.
    Keyword(db, "gifts", 2);
    Keyword(db, "gifts", 5);
}

void WriteLargeTitle(const std::string& hostPath, int pageCount)
{
    Db db(hostPath);
    db.Exec(kCompiledTitleSchema);
    db.Run("INSERT INTO Format(Version) VALUES (CAST(?1 AS INTEGER))", {std::to_string(kCompiledTitleVersion)});
    db.Run("INSERT INTO Title(Name, Contents) VALUES ('Large', 'Page1')", {});
    db.Run("INSERT INTO Groups(Name, Caption, IsBrowse) VALUES ('_1', 'Pages', 1)", {});
    db.Run("INSERT INTO KeywordGroups(Tag, Name) VALUES ('K', 'Keywords')", {});
    const std::string macros = "MasterPane(1);PaneWindow(1,0,0,100,100);PaneColors(1,&HC0FFFF,&HFFFFFF)";
    for (int n = 1; n <= pageCount; ++n) {
        const std::string name = "Page" + std::to_string(n);
        // The links form a ring: with three pages, 1 leads to 2, 2 to 3 and 3 back to 1. A count
        // of zero never enters the loop, so nothing is divided by it.
        const std::string next = "Page" + std::to_string(n % pageCount + 1);
        // Only the heading has \keepn, the Windows Help mark for the non-scrolling region; the
        // \pard after it clears the mark for the body.
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\keepn\\plain\\b " + name + "\\par\\pard\\plain ";
        for (int k = 0; k < 12; ++k)
            rtf += "Item " + std::to_string(n) + " of the large catalog, paragraph " + std::to_string(k) +
                   ", with words enough to fill a line or two of the pane. \\par ";
        rtf += "Go on to {\\uldb the next page}{\\v " + next + "}.\\par}";
        std::string body;
        auto [nsr, sr] = SplitRegions(rtf, &body);
        Topic t{n, name, name, "K:page" + std::to_string(n) + ";", "_1", std::to_string(n * 5), macros, nsr, sr, ""};
        InsertTopic(db, t, body);
        Keyword(db, "page" + std::to_string(n), n);
    }
}

std::string MakeSamplePlayer(const std::string& titleFile, const PlayerChoices& choices)
{
    WizardSettings s;
    s.WizardDir = WindowsFromHost(StageRoot() + "/Wizards/Catalog");
    s.TitleFile = titleFile;
    DeriveTitlePaths(s);
    // Defaults are set first so that the caller's choices below override them.
    SetNewTitleChoices(s);
    s.HasMenus = choices.menus;
    s.HasButtons = choices.buttons;
    s.ButtonLocation = static_cast<std::uint8_t>(choices.buttonLocation);
    s.HasSearch = choices.search;
    s.HasKeyword = choices.keyword;
    s.HasBrowse = choices.browse;
    s.HasPrinting = choices.printing;
    s.HasSelect = choices.select;
    // Help has no switch of its own; naming a help file turns it on.
    s.HasHelp = !choices.helpFile.empty();
    s.HelpFileName = choices.helpFile;
    s.SplashPageName = choices.splash;
    s.OrderInstructions = choices.instructions;
    s.BuildDir = s.TitleDir;
    GeneratePlayer(s);
    ProjectDatabase p;
    std::vector<Finding> findings;
    // A failed compile gives an empty string and the findings are dropped, so callers learn only
    // that no player was made.
    if (!MakePlayer(s.PlayerProjectBase, StageRoot() + "/Tools/PlayerRuntime", findings))
        return "";
    return ReadPayloadFile(HostFromWindows(s.PlayerExe)).value_or("");
}

// Runs the wizard's whole path on the test drives and returns the player's payload. If a step
// fails the result is empty and the reason goes to why, which may be null.
std::string BuildWizardSampleTitle(TestDrives& drives, const std::string& instructions, std::string* why,
                                   const std::function<void(ProjectDatabase&)>& beforeBuild)
{
    namespace fs = std::filesystem;
    // This host folder and the E:\Pandrel paths below name the same tree, so the two spellings
    // must change together.
    const fs::path root = drives.host('E') + "/Pandrel";
    const fs::path wizard = root / "Wizards" / "Catalog";
    fs::create_directories(wizard);
    // Overwriting lets the same drives be staged again without the copy throwing.
    fs::copy(StageRoot() + "/Resources", root / "Resources", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(StageRoot() + "/Wizards/Catalog/Player Source", wizard / "Player Source",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* file : {"Tremlis.cfg", "PXCC14N.EXE"})
        fs::copy_file(StageRoot() + "/Wizards/Catalog/" + file, wizard / file, fs::copy_options::overwrite_existing);
    drives.mkdirs('D', "Titles");
    SetProgramIdentity("E:\\Pandrel\\Wizards\\Catalog", "Tremlis");

    WizardSettings s;
    s.AuthorRootDir = "E:\\Pandrel";
    s.WizardDir = "E:\\Pandrel\\Wizards\\Catalog";
    s.ResourcesDir = "E:\\Pandrel\\Resources\\";
    s.TitleFile = "D:\\Titles\\Shop.PXA";
    DeriveTitlePaths(s);
    s.IsNewTitle = true;
    SetNewTitleChoices(s);
    s.OrderInstructions = instructions;
    s.BuildDir = s.TitleDir;
    InstallRecordingProgress();

    // Finish: the player, then the project; then See the Finished Title's build.
    GeneratePlayer(s);
    ProjectDatabase p;
    std::vector<Finding> findings;
    if (!MakePlayer(s.PlayerProjectBase, StageRoot() + "/Tools/PlayerRuntime", findings)) {
        if (why)
            *why = "the player was not compiled: " + (findings.empty() ? std::string() : FormatFinding(findings[0]));
        return "";
    }
    if (!ShowOutcome(SaveWizardResults(p, s))) {
        if (why)
            *why = "the project was not written";
        return "";
    }
    // The hook sees the project after it is filled and before it is built, so its edits reach the
    // finished title.
    if (beforeBuild)
        beforeBuild(p);
    // The outcome is kept in a variable so the project is closed whether or not the build
    // succeeded.
    const bool built = ShowOutcome(BuildTitle(p, ShowMessage, s.BuildDir, TitleBasePath(s.TitleFile), {.resourcesDir = s.ResourcesDir}));
    CloseProject(p);
    if (!built) {
        if (why)
            *why = "the title was not built";
        return "";
    }
    return ReadPayloadFile(HostFromWindows(s.PlayerExe)).value_or("");
}
