/*
 * Checks how catalog configuration text is cut into items, how items become numbers and flags, and
 * how they fill TemplateDef and PaneDef records. The format is positional: four leading items come
 * first, and after them a value is known by its place, so a reader must be taken past those four
 * before ReadTemplateDefinitions runs. Many cases feed text straight to a ConfigReader, while
 * others go through ReadConfigFile and files placed on TestDrives. The last test reads the staged
 * configuration and holds its panes, IDs and tag macros to a set of layout rules.
 */
#include "project/ConfigReader.h"
#include "platform/RuntimeError.h"
#include "project/TemplateDefinitions.h"
#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace {

// Readers built from text take this path as a label, which the error cases look for in the
// message. The shipped-file test opens it for real, through drive E of TestDrives.
constexpr const char* CfgPath = "E:\\Pandrel\\Wizards\\Catalog\\Tremlis.cfg";

// Every value that ReadConfigValue gives until the file has no item left.
std::vector<std::string> AllValues(const std::string& text)
{
    // ReadConfigValue throws once no value is left, so the loop leans on AtEnd being true as soon
    // as just blank lines remain. The case that ends in blank lines after b = 2 would otherwise
    // fail with an exception.
    ConfigReader reader(text, CfgPath);
    std::vector<std::string> values;
    while (!reader.AtEnd())
        values.push_back(reader.ReadConfigValue());
    return values;
}

// Puts a line of leading items before the text, skips it and parses the rest, so callers write
// just the template part. Errors raised while parsing pass through to the caller.
std::vector<TemplateDef> Definitions(const std::string& afterLeadingItems)
{
    // Three commas make exactly the four items that SkipLeadingItems takes. One more or one fewer
    // would shift the values after it into the wrong places.
    ConfigReader reader("Catalog,Tremlis,1.0,Templates\r\n" + afterLeadingItems, CfgPath);
    reader.SkipLeadingItems();
    return ReadTemplateDefinitions(reader);
}

// An empty values list does not stand for an empty result: it marks text on which the first read
// must throw.
struct ValueCase {
    const char* name;
    std::string text;
    std::vector<std::string> values;
};

}  // namespace

TEST(ConfigReader, ValuesByTheItemRules)
{
    // An item ends at a comma or a line end unless it is quoted. It is dropped if it begins with a
    // semicolon, and otherwise cut down to what follows its first equals sign, with outer spaces
    // removed. So "; one, two" is two items: "; one" is a comment and goes, while "two" has no
    // equals sign and is a value as it stands.
    const ValueCase cases[] = {
        {"any text before the equals sign", "Count = 3\r\nTemplates = 3\r\n= 3\r\n", {"3", "3", "3"}},
        {"a comment holding a comma yields the rest as a value", "; one, two\r\nx = 5\r\n", {"two", "5"}},
        {"markers and inner spaces kept", "Tag = %1 %2\r\n", {"%1 %2"}},
        {"a comma ends the item", "Name = Shop, big\r\n", {"Shop", "big"}},
        {"a quoted item holds commas", "\"Tag = A(1,%1);B(2,%2)\"\r\nNext = x\r\n", {"A(1,%1);B(2,%2)", "x"}},
        {"text after the closing quote is dropped", "\"a,b\" junk, next\r\n", {"a,b", "next"}},
        {"a quoted item runs over a line end", "\"Tag = a\r\nb\", c\r\n", {"a\r\nb", "c"}},
        {"an unclosed quote runs to the end of the file", "x = 1\r\n\"Tag = a, b\r\n", {"1", "a, b\r\n"}},
        {"a quoted comment", "\"; a, b\"\r\nv = 1\r\n", {"1"}},
        {"blank lines carry no item", "a = 1\r\n\r\n    \r\n\r\nb = 2\r\n\r\n", {"1", "2"}},
        {"nothing after the last comma of a line", "a = 1,  \r\nb = 2,\r\n", {"1", "2"}},
        {"an empty item between commas", "a,,b\r\n", {"a", "", "b"}},
        {"an item without equals sign is taken whole", "   plain text   \r\n", {"plain text"}},
        {"only the first equals sign separates", "x = a = b\r\n", {"a = b"}},
        {"an empty value", "IsMaster =\r\nIsMaster =   \r\n", {"", ""}},
        {"spaces before a comment are skipped", "   ; note\r\nv = 7\r\n", {"7"}},
        {"LF and CR alone end lines too", "a = 1\nb = 2\rc = 3", {"1", "2", "3"}},
        {"Windows-1252 text comes back as UTF-8", "Name = Caf\xe9 \x96 Bar\r\n", {"Caf\xc3\xa9 \xe2\x80\x93 Bar"}},
        {"a file of comments only", "; a\r\n; b\r\n", {}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // AtEnd is not asked here: with comments left but no value, the read itself has to report
        // the end by throwing.
        if (c.values.empty()) {
            ConfigReader reader(c.text, CfgPath);
            EXPECT_THROW(reader.ReadConfigValue(), RuntimeError);
        } else {
            EXPECT_EQ(AllValues(c.text), c.values);
        }
    }
}

TEST(ConfigReader, TheFourLeadingItemsAreDroppedWhateverTheyHold)
{
    // The four items are "; not a comment here", the quoted "quoted, one", "Templates = 9" and "x
    // = 1". A leading semicolon does not discard an item at this stage, and the blank line counts
    // as none, so the next value is the 2 of Count.
    ConfigReader reader("; not a comment here, \"quoted, one\"\r\n\r\nTemplates = 9, x = 1\r\nCount = 2\r\n", CfgPath);
    reader.SkipLeadingItems();
    EXPECT_EQ(reader.ReadConfigValue(), "2");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ConfigReader, WholeNumbersRoundHalfToEven)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, but 2.500001 is past the half
    // and gives 3. Reading stops at the first character that does not continue the number, and an
    // exponent is not taken, so 12.5e3 counts as 12.5 and gives 12. Text with no number in front
    // gives 0, and a number too large for 64 bits is held to 2 to the power 62.
    const std::map<std::string, std::int64_t> cases = {
        {"3", 3},     {"+4", 4},    {"-1", -1},   {"0.5", 0},     {"1.5", 2},         {"2.5", 2},  {"3.5", 4},
        {"-2.5", -2}, {"-3.5", -4}, {"2.51", 3},  {"2.4999", 2},  {"2.500001", 3},    {".5", 0},   {".7", 1},
        {"7abc", 7},  {"4 panes", 4}, {"12.5e3", 12}, {"abc", 0}, {"", 0},            {"- 3", 0},  {"007", 7},
        {"2147483648", 2147483648LL}, {"99999999999999999999999", std::int64_t{1} << 62},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ConfigWholeNumber(text), number) << '"' << text << '"';
}

TEST(ConfigReader, FlagsAreTrueWhenNotZero)
{
    // The value is compared with zero before any rounding: 0.4 would round to 0 and is still true.
    // The word True has no number in front, so it counts as 0 and is false.
    const std::map<std::string, bool> cases = {
        {"2", true},  {"-1", true},   {"1", true},  {"0.4", true}, {"-0.001", true}, {"5 yes", true},
        {"0", false}, {"", false},    {"-0", false}, {"0.00", false}, {"abc", false}, {"True", false},
    };
    for (const auto& [text, flag] : cases)
        EXPECT_EQ(ConfigFlag(text), flag) << '"' << text << '"';
}

TEST(TemplateDefinitions, ValuesStandInTheirOrder)
{
    // The order is name, bitmap, tag, master flag and pane count, then for each pane bitmap, type,
    // default name, master flag and ID. The words before the equals signs play no part. The first
    // pane has its five items on one line and the second has one to a line, and both must read
    // alike.
    const std::vector<TemplateDef> defs = Definitions(
        "; two templates\r\n"
        "Templates = 2\r\n"
        "Name = Shop, big\r\n"  // "big" becomes the Bitmap
        "Tag = %1 %2\r\n"
        "HasMaster = 2\r\n"
        "Panes = 2\r\n"
        "Bitmap = P1.BMP, Type = 2.5, Default = Picture, Master = -1, ID = 77\r\n"
        "Bitmap = P2.BMP\r\nType = 255\r\nDefault = Words\r\nMaster = 0\r\nID = -5\r\n"
        "Name = Second\r\nBitmap = S.BMP\r\n\"Tag = A(1,%1)\"\r\nHasMaster =\r\nPanes = 0\r\n");
    // ASSERT and not EXPECT, because the lines below index the vector and a short result would be
    // read out of bounds.
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].Name, "Shop");
    EXPECT_EQ(defs[0].Bitmap, "big");
    EXPECT_EQ(defs[0].Tag, "%1 %2");
    EXPECT_TRUE(defs[0].HasMasterPane);
    ASSERT_EQ(defs[0].Panes.size(), 2u);
    const PaneDef& p1 = defs[0].Panes[0];
    EXPECT_EQ(p1.Bitmap, "P1.BMP");
    // 2.5 rounds to the even 2.
    EXPECT_EQ(p1.Type, 2);
    EXPECT_EQ(p1.DefaultName, "Picture");
    EXPECT_TRUE(p1.IsMaster);
    EXPECT_EQ(p1.ProjectWideID, 77);
    const PaneDef& p2 = defs[0].Panes[1];
    EXPECT_EQ(p2.Bitmap, "P2.BMP");
    // 255 is the largest type accepted; 256 raises an overflow in the error cases below.
    EXPECT_EQ(p2.Type, 255);
    EXPECT_EQ(p2.DefaultName, "Words");
    EXPECT_FALSE(p2.IsMaster);
    EXPECT_EQ(p2.ProjectWideID, -5);

    EXPECT_EQ(defs[1].Name, "Second");
    EXPECT_EQ(defs[1].Tag, "A(1,%1)");
    // "HasMaster =" gives an empty value, which counts as zero.
    EXPECT_FALSE(defs[1].HasMasterPane);
    EXPECT_TRUE(defs[1].Panes.empty());
}

TEST(TemplateDefinitions, CountsBelowOneGiveNothing)
{
    EXPECT_TRUE(Definitions("Templates = 0\r\n").empty());
    // A negative count means no templates and raises no error.
    EXPECT_TRUE(Definitions("Templates = -2\r\n").empty());
    // 0.5 rounds to the even 0, so this is a count of zero as well.
    EXPECT_TRUE(Definitions("Templates = 0.5\r\n").empty());
    const std::vector<TemplateDef> defs = Definitions("Templates = 1\r\nName = Empty\r\nB\r\nT\r\n0\r\nPanes = 0\r\n");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].Name, "Empty");
    EXPECT_TRUE(defs[0].Panes.empty());
    // Nothing of a further template is read.
    EXPECT_EQ(Definitions("Templates = 1\r\nName = A\r\nB\r\nT\r\n-1\r\nPanes = 0\r\nName = Unread\r\n").size(), 1u);
}

TEST(TemplateDefinitions, PaneFlagsTrueWhenNotZero)
{
    const std::vector<std::pair<std::string, bool>> flags = {{"2", true}, {"-1", true}, {"0", false}, {"", false}};
    for (const auto& [text, expected] : flags) {
        // The text under test stands in both flag places, the template's and that of its one pane.
        // The words before the equals signs matter for the empty text: "HasMaster =" is still an
        // item with an empty value, whereas a blank line carries no item and would move the later
        // values one place forward.
        const auto defs = Definitions("1\r\nN\r\nB\r\nT\r\nHasMaster = " + text +
                                      "\r\n1\r\nPB\r\n1\r\nDefault\r\nIsMaster = " + text + "\r\n0\r\n");
        ASSERT_EQ(defs.size(), 1u);
        EXPECT_EQ(defs[0].HasMasterPane, expected) << text;
        ASSERT_EQ(defs[0].Panes.size(), 1u);
        EXPECT_EQ(defs[0].Panes[0].IsMaster, expected) << text;
    }
}

namespace {

// The message is searched for text as a part of it, so a case may give just the telling words.
struct ErrorCase {
    const char* name;
    std::string file;  // the whole file
    int number;
    std::string text;  // what the message must say
};

}  // namespace

TEST(TemplateDefinitions, ShortOrWrongFilesRaiseNamingFileAndValue)
{
    const std::string lead = "Catalog,Tremlis,1.0,Templates\r\n";
    // Stops right after the pane's bitmap, so a case goes on with the type, default name, master
    // flag and ID.
    const std::string onePane = "Templates = 1\r\nName = A\r\nB.BMP\r\nTag\r\n-1\r\nPanes = 1\r\nP.BMP\r\n";
    // The range check follows the rounding: 255.5 goes to the even 256 and is refused, and the
    // message names 256 rather than the text in the file. An ID has to fit a signed 32-bit number,
    // so 2147483648, one above the largest, overflows.
    const ErrorCase cases[] = {
        {"fewer than four leading items", "Catalog,Tremlis\r\n1.0\r\n", ErrInputPastEndOfFile, "its fourth item"},
        {"no value after the leading items", lead + "; only a comment\r\n\r\n", ErrInputPastEndOfFile,
         "the number of templates"},
        {"a template cut short", lead + "Templates = 2\r\nName = A\r\nB\r\nT\r\n0\r\nPanes = 0\r\nName = B\r\n",
         ErrInputPastEndOfFile, "the bitmap of template 2"},
        {"a pane cut short", lead + onePane + "1\r\nDefault\r\n-1\r\n", ErrInputPastEndOfFile,
         "the project-wide ID of pane 1 of template 1"},
        {"fewer panes than counted", lead + "1\r\nA\r\nB\r\nT\r\n-1\r\nPanes = 2\r\nP\r\n1\r\nD\r\n0\r\n1\r\n",
         ErrInputPastEndOfFile, "the bitmap of pane 2 of template 1"},
        {"a type above 255", lead + onePane + "Type = 256\r\n", ErrOverflow, "256 as the type of pane 1 of template 1"},
        {"a type that rounds to 256", lead + onePane + "Type = 255.5\r\n", ErrOverflow, "256 as the type"},
        {"a negative type", lead + onePane + "Type = -1\r\n", ErrOverflow, "-1 as the type of pane 1 of template 1"},
        {"an ID beyond 32 bits", lead + onePane + "1\r\nD\r\n0\r\nID = 2147483648\r\n", ErrOverflow,
         "2147483648 as the project-wide ID of pane 1 of template 1"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigReader reader(c.file, CfgPath);
        // Either call may throw. In the first case SkipLeadingItems finds three items where it
        // needs four; in the others the leading line is whole and ReadTemplateDefinitions fails.
        try {
            reader.SkipLeadingItems();
            ReadTemplateDefinitions(reader);
            // Records the failure and goes on, so one case that raises nothing does not hide the
            // ones after it.
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_NE(std::string(e.what()).find(CfgPath), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
    // A type of 254.5 rounds down to 254 and is accepted.
    const auto defs = Definitions(onePane + "Type = 254.5\r\nD\r\n0\r\n1\r\n");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].Panes[0].Type, 254);
}

TEST(TemplateDefinitions, ReadConfigFileOpensByWindowsPath)
{
    TestDrives drives;
    drives.write('E', "Pandrel/Wizards/Catalog/Tremlis.cfg", "a,b,c,d\r\nTemplates = 1\r\nN\r\nB\r\nT\r\n0\r\n0\r\n");
    // The letter case differs from that of the file written above, so the lookup must ignore case
    // as Windows does.
    const auto defs = ReadConfigFile("e:\\pandrel\\wizards\\catalog\\TREMLIS.CFG");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].Name, "N");

    // Two failures are told apart: a missing file in an existing folder gives ErrFileNotFound, a
    // missing folder gives ErrPathNotFound.
    try {
        ReadConfigFile("E:\\Pandrel\\Wizards\\Missing.cfg");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrFileNotFound);
    }
    try {
        ReadConfigFile("E:\\Nowhere\\Tremlis.cfg");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrPathNotFound);
    }
}

namespace {

// One call out of a tag: PaneTopic(2,%2) becomes the name PaneTopic with the arguments "2" and
// "%2", kept as text.
struct Macro {
    std::string name;
    std::vector<std::string> args;
};

// Cuts the tag at its semicolons and matches each piece against a name with arguments in
// parentheses. A piece of another form is recorded as a failure and left out, and the rest is
// still returned. An empty tag, or a semicolon at the very end, gives an empty piece and fails in
// the same way.
std::vector<Macro> SplitMacros(const std::string& tag)
{
    std::vector<Macro> macros;
    static const std::regex form(R"(^([A-Za-z]+)\(([^()]*)\)$)");
    size_t start = 0;
    while (start <= tag.size()) {
        // After the last semicolon find gives npos, which min turns into the end of the tag. For
        // A(1);B(2), nine characters long, the pieces end at 4 and 9; start then becomes 10 and
        // the loop stops.
        const size_t end = std::min(tag.find(';', start), tag.size());
        // Must be a named string that outlives m, because the match results point into it.
        const std::string text = tag.substr(start, end - start);
        std::smatch m;
        if (!std::regex_match(text, m, form)) {
            ADD_FAILURE() << "not a macro: " << text;
        } else {
            Macro macro{m[1], {}};
            const std::string args = m[2];
            size_t a = 0;
            // Empty parentheses give one empty argument and not none, since 0 <= 0 lets the loop
            // run once. PaneNumber later turns that argument into 0.
            while (a <= args.size()) {
                const size_t comma = std::min(args.find(',', a), args.size());
                macro.args.push_back(args.substr(a, comma - a));
                a = comma + 1;
            }
            macros.push_back(macro);
        }
        start = end + 1;
    }
    return macros;
}

// Takes a single digit from 1 to 9 and gives 0 for other text, such as "0", "12" or "%1". No pane
// has the number 0, so the caller's range check refuses it.
int PaneNumber(const std::string& text) { return text.size() == 1 && text[0] >= '1' && text[0] <= '9' ? text[0] - '0' : 0; }

}  // namespace

// The shipped file, as staged: the project writer's sample pages and the
// player's entry macros depend on its layout.
TEST(ShippedConfiguration, TemplatesFitTheSamplePagesAndTheirMacros)
{
    TestDrives drives;
    const std::string staged = StageRoot() + "/Wizards/Catalog/Tremlis.cfg";
    // Binary mode keeps line ends and Windows-1252 bytes as they are, so the copy on the test
    // drive matches the staged file.
    FILE* f = std::fopen(staged.c_str(), "rb");
    ASSERT_NE(f, nullptr) << staged;
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    std::fclose(f);
    drives.write('E', "Pandrel/Wizards/Catalog/Tremlis.cfg", text);

    const std::vector<TemplateDef> defs = ReadConfigFile(CfgPath);
    // The page checks below use templates 0, 1 and 2.
    ASSERT_GE(defs.size(), 3u);

    // Home page: the catalog picture goes to the last pane, a media pane and the master.
    ASSERT_FALSE(defs[0].Panes.empty());
    EXPECT_EQ(defs[0].Panes.back().Type, 2);
    EXPECT_TRUE(defs[0].Panes.back().IsMaster);
    // Item pages: topics in panes 1 (the master) and 2, the picture in the last pane.
    for (size_t t : {1u, 2u}) {
        SCOPED_TRACE(defs[t].Name);
        // With three panes the last one is sure to be a different pane from the two that hold
        // topics.
        ASSERT_GE(defs[t].Panes.size(), 3u);
        EXPECT_NE(defs[t].Panes[0].Type, 2);
        EXPECT_TRUE(defs[t].Panes[0].IsMaster);
        EXPECT_NE(defs[t].Panes[1].Type, 2);
        EXPECT_EQ(defs[t].Panes.back().Type, 2);
    }

    // Kept outside the template loop, so a pane ID must be unique across all templates and not
    // just within its own.
    std::set<std::int32_t> ids;
    for (const TemplateDef& def : defs) {
        SCOPED_TRACE(def.Name);
        const int panes = static_cast<int>(def.Panes.size());
        EXPECT_FALSE(def.Name.empty());
        EXPECT_FALSE(def.Bitmap.empty());
        EXPECT_TRUE(def.HasMasterPane);
        // Holds the master's number counted from 1, as the macros count panes, and 0 while none is
        // found. Index i is pane i + 1.
        int master = 0;
        for (int i = 0; i < panes; ++i) {
            EXPECT_TRUE(ids.insert(def.Panes[i].ProjectWideID).second) << "ID used twice";
            EXPECT_FALSE(def.Panes[i].DefaultName.empty());
            EXPECT_FALSE(def.Panes[i].Bitmap.empty());
            if (def.Panes[i].IsMaster) {
                EXPECT_EQ(master, 0) << "two master panes";
                master = i + 1;
            }
        }
        ASSERT_NE(master, 0);

        // Every macro is one the player knows, with its number of arguments;
        // every pane is placed once; a pane's content is named through its
        // marker, except the master's, which shows the topic that was entered.
        std::set<int> placed;
        for (const Macro& m : SplitMacros(def.Tag)) {
            SCOPED_TRACE(m.name);
            const std::map<std::string, size_t> arity = {
                {"MasterPane", 1}, {"PaneWindow", 5}, {"PaneColors", 3}, {"PaneTopic", 2}};
            // Both asserts must come before the checks below: at would throw for an unknown name,
            // and args is indexed up to 4.
            ASSERT_TRUE(arity.count(m.name)) << "unknown macro";
            ASSERT_EQ(m.args.size(), arity.at(m.name));
            const int pane = PaneNumber(m.args[0]);
            ASSERT_TRUE(pane >= 1 && pane <= panes) << m.args[0];
            if (m.name == "MasterPane") {
                EXPECT_EQ(pane, master);
            }
            if (m.name == "PaneWindow") {
                // A second PaneWindow for the same pane fails here. The size check after the loop
                // finds a pane that has none.
                EXPECT_TRUE(placed.insert(pane).second);
                int left = std::stoi(m.args[1]), top = std::stoi(m.args[2]);
                int width = std::stoi(m.args[3]), height = std::stoi(m.args[4]);
                // Touching the limit is allowed: left 60 with width 40 ends at exactly 100 and
                // passes, width 41 does not.
                EXPECT_TRUE(left >= 0 && top >= 0 && width > 0 && height > 0 && left + width <= 100 &&
                            top + height <= 100);
            }
            if (m.name == "PaneColors") {
                // For pane 2 the two arguments have to be %A2 and %B2.
                EXPECT_EQ(m.args[1], "%A" + m.args[0]);
                EXPECT_EQ(m.args[2], "%B" + m.args[0]);
            }
            if (m.name == "PaneTopic") {
                EXPECT_NE(pane, master);
                EXPECT_EQ(m.args[1], "%" + m.args[0]);
            }
        }
        EXPECT_EQ(static_cast<int>(placed.size()), panes);
    }
}
