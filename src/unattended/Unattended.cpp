#include "app/WizardRecord.h"
#include "unattended/Unattended.h"

#include "app/FinishPlan.h"
#include "app/FinishWizard.h"
#include "app/InitializeWizard.h"
#include "titlebuild/BuildTitle.h"
#include "titlebuild/OutsideFiles.h"
#include "app/PageRules.h"
#include "app/TitleName.h"
#include "platform/FileOps.h"
#include "platform/ShownText.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "platform/ui/Progress.h"
#include "platform/ui/UiService.h"
#include "player/PlayerFiles.h"
#include "project/ProjectDatabase.h"
#include "project/TitleHold.h"
#include "settings/PlayerChoices.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

// The answer names that are no player choice, as the file spells them;
// compared without regard to case. The choices are kNamedChoices.
const char* const kTitle = "Title";
const char* const kCreateDirectory = "Create directory";
const char* const kOverwrite = "Overwrite";
const char* const kUpdate = "Update";
const char* const kInstructions = "Ordering instructions";

// Texts carry names from projects and logs: their control characters are
// shown, never sent to the terminal as they are.
void Say(const std::string& text)
{
    std::cout << ShownText(text, true) << std::endl;
}

void Complain(const std::string& text)
{
    std::cerr << ShownText(text, true) << std::endl;
}

// Message boxes become lines on standard error; a question takes the answer
// the file gives for it, and without one the run stops.
class ConsoleUi : public UiService {
public:
    // The map is keyed by caption. With an empty map every question that offers a real choice is
    // answered No.
    explicit ConsoleUi(std::map<std::string, MsgResult> answers) : m_answers(std::move(answers)) {}

    MsgResult ShowMessage(const MessageRequest& request) override
    {
        // These boxes leave nothing to decide here: the map is not consulted, and a box with a
        // Cancel button counts as confirmed.
        if (request.buttons == MsgButtons::OK || request.buttons == MsgButtons::OKCancel) {
            Complain(request.text);
            return MsgResult::OK;
        }
        const auto answer = m_answers.find(request.caption);
        if (answer != m_answers.end()) {
            Say(request.text + " " + (answer->second == MsgResult::Yes ? "Yes" : "No"));
            // A question answered No goes to both streams, so that standard error alone still
            // shows what the run declined.
            if (answer->second == MsgResult::No)
                Complain(request.text);
            return answer->second;
        }
        // A question the answers do not cover gets No, so the caller takes the same way as when a
        // user declines.
        Complain(request.text);
        return MsgResult::No;
    }
    std::optional<std::string> ShowOpenDialog(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> ShowSaveDialog(const FileDialogRequest&) override { return std::nullopt; }
    void Beep() override {}
    void SetBusyCursor(bool) override {}

private:
    std::map<std::string, MsgResult> m_answers;  // by the question's caption
};

// The progress window's action texts and steps, as lines on standard output.
class ConsoleProgress : public ProgressDisplay {
public:
    void Show() override { m_shown = true; }
    void MakeTopmost() override {}
    void SetActionText(const std::string& text) override
    {
        if (!text.empty())
            Say(text);
    }
    void SetBarVisible(bool) override {}
    void SetMaximum(double maximum) override { m_max = maximum; }
    double Maximum() const override { return m_max; }
    void SetValue(double value) override
    {
        // Only a change of the whole part prints a line. With a maximum of 100, going from 2.0 to
        // 2.7 is silent and going on to 3.1 prints "step 3 of 100". The value is stored either
        // way, so the next comparison starts from the latest one.
        if (std::floor(value) != std::floor(m_value))
            Say("  step " + std::to_string(static_cast<long>(value)) + " of " + std::to_string(static_cast<long>(m_max)));
        m_value = value;
    }
    double Value() const override { return m_value; }
    void Close() override { m_shown = false; }
    bool IsShown() const override { return m_shown; }

private:
    double m_max = 100;
    double m_value = 0;
    bool m_shown = false;
};

// Also takes off the carriage return that stays on a line when a file with CR LF endings is split
// at the line feed. For "  Title \r" begin is 2 and end is 6, so five characters are kept. Text of
// nothing but blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// A host path (it starts with "/") in its Windows form; Windows text as it is.
std::string WindowsPath(const std::string& path) { return !path.empty() && path[0] == '/' ? WindowsFromHost(path) : path; }

// A drive letter with its colon is enough, even without a backslash after it, and so is a single
// leading slash of either kind.
bool IsFullPath(const std::string& path)
{
    return !path.empty() && (path[0] == '\\' || path[0] == '/' || (path.size() >= 2 && path[1] == ':'));
}

// A file named on the command line, as a full path: a relative one (host or
// Windows text, "wa/out.txt") is taken in the directory the run started in,
// before start-up makes the wizard's own directory current.
std::string FileArgumentPath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return WindowsPath(path);
    std::string windows = path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    // The callers do not catch a std::exception from here, so a path that cannot be completed is
    // returned as written, with backslashes, instead of ending the program.
    try {
        return FullWindowsPath(windows);
    } catch (const std::exception&) {
        return windows;
    }
}

// Thrown for a value the run cannot accept; RunAnswers prints the text and gives status 2. It does
// not derive from std::exception, so the handlers for file and build errors let it pass.
struct Refused {
    std::string text;
};

// Another program holds the title.
struct InUse {
    std::string text;
};

// The answers file, parsed completely by the constructor: the first line that is no answer throws,
// so a constructed object holds known names alone. The lookups keep a missing answer (no value)
// apart from one given as empty.
class Answers {
public:
    Answers(const std::string& file) : m_file(FileArgumentPath(file))
    {
        std::string text;
        try {
            text = ReadFileBytes(m_file);
        } catch (const std::exception& e) {
            throw Refused{"The answers file " + file + " cannot be read: " + e.what()};
        }
        int number = 0;
        size_t start = 0;
        // The bound includes the size so that a last line without a line feed and a file ending in
        // one both work. "a=1\n" has four characters: the second pass starts at 4, finds an empty
        // line and moves start to 5, which ends the loop.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = Trim(text.substr(start, end - start));
            start = end + 1;
            ++number;
            if (line.empty() || line[0] == '#' || line[0] == ';')
                continue;
            // The split is at the first equals sign, so a value may hold further ones: "Title =
            // E:\a=b.PXA" gives the value "E:\a=b.PXA". A known name without an equals sign is
            // refused too.
            const size_t equals = line.find('=');
            const std::string name = equals == std::string::npos ? line : Trim(line.substr(0, equals));
            if (equals == std::string::npos || !Known(name))
                throw Refused{"Line " + std::to_string(number) + " of " + file + " is no answer: \"" + line + "\"."};
            // When a name is given twice, the later line replaces the earlier one.
            m_values[UpperCase(name)] = Trim(line.substr(equals + 1));
        }
    }

    std::optional<std::string> Value(const char* name) const
    {
        const auto found = m_values.find(UpperCase(name));
        return found == m_values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    // An answer left empty counts as given and is neither yes nor no, so "Update =" is refused,
    // while leaving the line out gives no value.
    std::optional<bool> Flag(const char* name) const
    {
        const std::optional<std::string> value = Value(name);
        if (!value)
            return std::nullopt;
        const std::string v = UpperCase(*value);
        if (v == "YES" || v == "TRUE" || v == "1")
            return true;
        if (v == "NO" || v == "FALSE" || v == "0")
            return false;
        throw Refused{"The answer to \"" + std::string(name) + "\" must be yes or no, not \"" + *value + "\"."};
    }

    // A path beside the answers file unless it is a full path; empty stays empty.
    std::optional<std::string> Path(const char* name) const
    {
        std::optional<std::string> value = Value(name);
        if (!value || value->empty())
            return value;
        if (IsFullPath(*value))
            return WindowsPath(*value);
        // With the answers file at E:\runs\a.txt, the value help.hlp becomes E:\runs\help.hlp,
        // whatever directory is current at the time.
        return DirectoryPart(m_file) + "\\" + *value;
    }

private:
    // An entry added to kNamedChoices is accepted here without further change; a name outside that
    // table has to be added to the list below.
    static bool Known(const std::string& name)
    {
        const std::string n = UpperCase(name);
        for (const char* known : {kTitle, kCreateDirectory, kOverwrite, kUpdate, kInstructions})
            if (n == UpperCase(known))
                return true;
        for (const NamedChoice& choice : kNamedChoices)
            if (n == UpperCase(choice.Name))
                return true;
        return false;
    }

    std::string m_file;
    std::map<std::string, std::string> m_values;  // by the upper-cased name
};

// Builds the map ConsoleUi searches. The keys must match the captions of the message boxes letter
// for letter, because the search there respects case; a changed caption would turn the answer into
// No. A question the file does not answer gets no entry.
std::map<std::string, MsgResult> QuestionAnswers(const Answers& answers, bool allowOutsideFiles)
{
    std::map<std::string, MsgResult> byCaption;
    // No line of the answers file can give this answer; it comes from the command line option.
    if (allowOutsideFiles)
        byCaption[kOutsideFilesCaption] = MsgResult::Yes;
    if (const auto create = answers.Flag(kCreateDirectory))
        byCaption["Create Directory"] = *create ? MsgResult::Yes : MsgResult::No;
    if (const auto overwrite = answers.Flag(kOverwrite))
        byCaption["Overwrite Existing Project"] = *overwrite ? MsgResult::Yes : MsgResult::No;
    return byCaption;
}

// The status with which the wizard asked to end, set by the handler that InstallConsoleServices
// registers; empty as long as it has not asked. Callers fall back to 1 when start-up fails without
// one.
std::optional<int> g_ended;

// The ordering instructions the answers file names: a regular file of RTF or
// plain text, of at most kInstructionsFileLimit bytes. The answers file may
// name any path, so nothing else is read: no device or pipe (which could
// block the run or never end), and nothing that is no text (which would go
// into every copy of the title).
std::string ReadInstructionsFile(const std::string& file)
{
    const std::string refused = "The ordering instructions file " + ShownText(file) + " cannot be used: ";
    std::string host;
    // Must start zeroed: when stat fails, the mode stays 0, which is not a regular file, so the
    // size test below is skipped and the read reports the error.
    struct stat st{};
    try {
        host = HostFromWindows(file);
    } catch (const std::exception& e) {
        throw Refused{refused + e.what()};
    }
    // A file that is not there is refused below, as any file that cannot be read.
    if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw Refused{refused + "it is not a regular file."};
    // A file of exactly 4194304 bytes passes and one byte more is refused, before its content is
    // loaded into memory.
    if (S_ISREG(st.st_mode) && st.st_size > kInstructionsFileLimit)
        throw Refused{refused + "it is larger than " + std::to_string(kInstructionsFileLimit / (1024 * 1024)) +
                      " MB."};
    std::string bytes;
    try {
        bytes = ReadFileBytes(file);
    } catch (const std::exception& e) {
        throw Refused{"The ordering instructions file " + ShownText(file) + " cannot be read: " + e.what()};
    }
    // Text that opens as RTF is not scanned further. Otherwise tab, line feed, form feed and
    // carriage return are the control characters let through. The cast matters where char is
    // signed: the byte 0xE9 would be -23, thus below 0x20, and accented text would be refused. An
    // empty file passes.
    if (bytes.rfind("{\\rtf", 0) != 0)
        for (const char c : bytes)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') || c == 0x7F)
                throw Refused{refused + "it is neither an RTF document nor plain text."};
    return bytes;
}

// The media of the stored title that the build would take from outside it.
std::vector<OutsideFile> StoredMediaFromOutside(const WizardSettings& s)
{
    try {
        std::unique_ptr<Database> db = DefaultWorkspace().OpenDatabase(s.TitleFile);
        std::vector<OutsideFile> outside = MediaFromOutside(*db, s.TitleDir, {s.TitleDir, s.ResourcesDir});
        db->Close();
        return outside;
    } catch (const RuntimeError&) {
        return {};   // Finish reports a project it cannot open
    }
}

// The choices of the five pages, applied to the record; every value is
// checked before anything is written.
struct Choices {
    using Value = std::variant<bool, std::string, std::uint8_t>;
    std::vector<std::pair<const NamedChoice*, Value>> answered;  // in the table's order
    std::optional<std::string> instructions;
};

// Works without the settings record, so a bad value ends the run before the title is held or
// opened. The type of the member a choice points to decides how its answer is read: yes or no, a
// bar position, or else a path. Names without an answer are left out, and the record keeps what it
// has for them.
Choices ReadChoices(const Answers& answers)
{
    Choices c;
    // By reference, because the address of the table's entry is kept in the result; the address of
    // a copy would dangle.
    for (const NamedChoice& choice : kNamedChoices) {
        const char* name = choice.Name;
        if (std::holds_alternative<bool WizardSettings::*>(choice.Member)) {
            if (const auto value = answers.Flag(name))
                c.answered.emplace_back(&choice, *value);
        } else if (std::holds_alternative<std::uint8_t WizardSettings::*>(choice.Member)) {
            if (const auto value = answers.Value(name)) {
                const std::optional<std::uint8_t> location = ButtonLocationNamed(*value);
                if (!location)
                    throw Refused{"The button bar position must be Top, Bottom, Left or Right, not \"" + *value + "\"."};
                c.answered.emplace_back(&choice, *location);
            }
        } else if (const auto path = answers.Path(name)) {
            const auto member = std::get<std::string WizardSettings::*>(choice.Member);
            // For the splash picture the shared rule also judges an empty name. An empty help file
            // name is accepted without looking for a file.
            if (member == &WizardSettings::SplashPageName && !IsUsableSplashName(*path))
                throw Refused{"The splash screen picture " + *path + " does not exist."};
            if (member == &WizardSettings::HelpFileName && !path->empty() && !FileExists(*path))
                throw Refused{"The help file " + *path + " does not exist."};
            c.answered.emplace_back(&choice, *path);
        }
    }
    // An empty answer counts like a missing one: the instructions already in the record stay.
    if (const auto file = answers.Path(kInstructions); file && !file->empty())
        c.instructions = ReadInstructionsFile(*file);
    return c;
}

// Each value must hold the type of the member it is meant for, or std::get throws; ReadChoices
// pairs them that way. The record may be partly changed when this throws, which does no harm as
// the run ends there.
void ApplyChoices(const Choices& c, WizardSettings& s)
{
    for (const auto& [choice, value] : c.answered)
        std::visit(
            [&, &value = value](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                s.*member = std::get<T>(value);
            },
            choice->Member);
    // Checked after all answers are in, since the two bars may come from different sources: an
    // answer that turns the menus off is refused when the stored title has no buttons either.
    if (BothBarsOff(s.HasMenus, s.HasButtons))
        throw Refused{kNoBarsText};
    // Depends on the final state of the button bar, so it has to follow the loop.
    s.ButtonLocation = ButtonLocationAfterPage(s.HasButtons, s.ButtonLocation);
    if (c.instructions)
        s.OrderInstructions = *c.instructions;
}

// Replaces the message and progress services of the whole program and forgets an earlier end
// status. Calling it again is how RunAnswers supplies the answers once they have been read.
void InstallConsoleServices(std::map<std::string, MsgResult> answers)
{
    SetUi(std::make_unique<ConsoleUi>(std::move(answers)));
    SetProgressDisplay(std::make_unique<ConsoleProgress>());
    g_ended.reset();
    SetEndProgramHandler([](int status) { g_ended = status; });
}

}  // namespace

int RunAnswers(const UnattendedOptions& options)
{
    // Installed without answers first, so that a failure to read the file is already reported on
    // the console.
    InstallConsoleServices({});
    // The run's own record: no window shares it.
    WizardSettings s;
    try {
        const Answers answers(options.answersFile);
        InstallConsoleServices(QuestionAnswers(answers, options.allowOutsideFiles));
        // A title on the command line wins over the one in the file, which allows one answers file
        // to serve several titles.
        const std::optional<std::string> given = options.title ? options.title : answers.Value(kTitle);
        if (!given || given->empty())
            throw Refused{"The answers file names no title: add a line \"Title = <path>\" or give the title after it."};
        if (HoldsControlCharacter(*given))
            throw Refused{kControlCharacterText};
        const std::string title = WindowsPath(*given);
        const bool update = answers.Flag(kUpdate).value_or(false);
        const Choices choices = ReadChoices(answers);

        if (!update && !IsValidTitleName(title))
            throw Refused{"\"" + title + "\" is not a valid title name: it must not be empty or longer than 250 "
                          "characters, start with \".\", hold \"\\.\" or \":.\", two backslashes in a row, a colon "
                          "after the drive, or any of / * ? < > | and the double quote."};
        // The run holds the title from before it reads it until it ends, so
        // that a second run on it is refused before it changes anything.
        LockFile hold;
        // Does nothing in a dry run or once the title is held, so it can be called at each point
        // where the title's path may first be known.
        const auto holdTitle = [&](const std::string& titleFile) {
            std::string holder;
            if (!options.dryRun && !hold.Held() && !HoldTitle(hold, titleFile, &holder))
                throw InUse{TitleInUseText(titleFile, holder)};
        };
        // A full path is known before start-up and is held before InitializeWizard reads the
        // title. A relative one is held after start-up, which puts the resolved path in
        // s.TitleFile.
        if (update && IsFullPath(title))
            holdTitle(TitleFileFromArgument(title));
        // For an update the title is handed over as if the wizard had been started with it; for a
        // new title the text is empty.
        SetCommandLineText(update ? title : std::string());
        if (!InitializeWizard(s))
            return g_ended.value_or(1);
        if (update)
            holdTitle(s.TitleFile);
        // The choices as they were before this run, for the plan to compare with; null for a new
        // title, whose plan then lists no changed choices.
        const WizardSettings* stored = update ? &StoredChoices() : nullptr;
        ApplyChoices(choices, s);
        // The instructions as the ordering instructions page leaves them.
        s.OrderInstructions = InstructionsAfterPage(s.OrderInstructions);

        if (!update) {
            // A dry run completes the name through separate calls and tells CommitTitleFile so by
            // its last argument.
            const std::string path =
                options.dryRun ? CompleteTitleLocation(CompleteTitleExtension(title), RelativeTitleFolder(s.AuthorRootDir))
                               : CompleteTitleName(title, s.AuthorRootDir);
            // StayOpen is the outcome for which a window would wait for another name. Nobody can
            // give one here, so it ends the run as a refused value.
            switch (CommitTitleFile(s, path, !options.dryRun)) {
            case TitleNameOutcome::Accepted: break;
            case TitleNameOutcome::StayOpen: return 2;
            case TitleNameOutcome::Ended: return g_ended.value_or(1);
            }
        }

        // The plan a dry run shows is the one a run carries out.
        FinishPlan plan = PlanFinish(s, stored);
        // What the answers file names is the author's pick of this run.
        std::erase_if(plan.outside, [&](const OutsideFile& file) {
            // Compared without regard to case, so the answer E:\Help.HLP also clears a file listed
            // as e:\help.hlp. A title's stored name that the answers file does not repeat stays in
            // the list.
            for (const auto& [choice, value] : choices.answered)
                if (const auto* path = std::get_if<std::string>(&value); path && EqualsNoCase(*path, file.Listed))
                    return true;
            return false;
        });
        // The media the build would take, read from the title as it is.
        const std::vector<OutsideFile> media = options.build && update ? StoredMediaFromOutside(s) : std::vector<OutsideFile>{};
        // The media come into play when an existing title is also to be built. They are added
        // after the answers have been taken out, so no answer clears them.
        std::vector<OutsideFile> outside = plan.outside;
        outside.insert(outside.end(), media.begin(), media.end());
        if (!outside.empty() && !options.allowOutsideFiles)
            throw Refused{"The title names files from outside its folder and the installation's resources, which an "
                          "unattended run takes into the title only with " + std::string(kAllowOutsideFilesOption) +
                          ". Nothing has been written.\r\n" + OutsideFilesList(outside)};
        // Placed after the check for outside files, so a dry run refuses what the real run would
        // refuse, and before the folder is created.
        if (options.dryRun) {
            Say(std::string(kPlanHeading) + ":");
            for (const PlanItem& item : plan.items) {
                Say(PlanLine(item));
                if (const std::string source = PlanSourceLine(item); !source.empty())
                    Say(source);
            }
            for (const OutsideFile& file : media)
                Say("take    " + file.Path + " (" + file.Source + ", into the compiled title)");
            return 0;
        }

        if (!DirectoryExists(s.TitleDir))
            CreateDirectoryPath(s.TitleDir);
        // For a new title this is the first attempt to hold it, under the path that
        // CommitTitleFile settled; for an update the hold is already there and the call does
        // nothing.
        holdTitle(s.TitleFile);

        ProjectDatabase project;
        std::vector<AuthorEdit> kept;
        bool done = false;
        // A failure is reported but does not leave the function: done stays false, the kept edits
        // are still listed, the project is still closed, and the status becomes 1.
        try {
            done = BuildPlayerAndProject(project, s, plan, &kept);
        } catch (const std::exception& e) {
            Complain(std::string("The title could not be finished: ") + e.what());
        }
        if (!kept.empty())
            Say(KeptEditsMessage(kept));
        // The outcome of the build replaces that of Finish, so a finished title whose build fails
        // also gives status 1.
        if (done && options.build) {
            Say("Building the title in " + s.BuildDir);
            BuildOptions build{.resourcesDir = s.ResourcesDir};
            // The list is read again from the finished project, because the earlier one describes
            // the title before Finish changed it.
            if (options.allowOutsideFiles)
                for (const OutsideFile& file : MediaFromOutside(*project.Db, s.BuildDir, {s.TitleDir, s.ResourcesDir}))
                    build.outsideFiles.push_back(file.Path);
            done = ShowOutcome(BuildTitle(project, ShowMessage, s.BuildDir, TitleBasePath(s.TitleFile), build));
        }
        CloseProject(project);
        if (done)
            Say("Finished: " + s.TitleFile);
        return done ? 0 : 1;
    } catch (const Refused& refused) {
        Complain(refused.text);
        return 2;
    } catch (const InUse& inUse) {
        Complain(inUse.text);
        return 3;
    }
}

namespace {

// Whether the answers file at path names instructions (a file name beside
// it) as its ordering instructions: a file written before by this routine.
bool NamesInstructions(const std::string& path, const std::string& instructions)
{
    std::string text;
    try {
        text = ReadFileBytes(path);
    } catch (const std::exception&) {
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        const size_t equals = line.find('=');
        if (equals != std::string::npos && UpperCase(Trim(line.substr(0, equals))) == UpperCase(kInstructions))
            return UpperCase(Trim(line.substr(equals + 1))) == UpperCase(instructions);
    }
    return false;
}

}  // namespace

int WriteAnswers(const std::string& answersFile, const std::string& title)
{
    InstallConsoleServices({});
    const std::string file = FileArgumentPath(answersFile);
    // The extension is added, not exchanged: out.txt gets out.txt.rtf.
    const std::string instructions = file + ".rtf";
    // The instructions go beside the answers file; a file of that name that
    // is not an earlier copy of this answers file's own is not replaced.
    if (FileExists(instructions) && !NamesInstructions(file, FileNamePart(instructions))) {
        Complain("The answers file " + answersFile + " is not written: " + instructions +
                 " exists and is not its ordering instructions. Move that file or choose another name; nothing has "
                 "been written.");
        return 2;
    }
    SetCommandLineText(WindowsPath(title));
    WizardSettings s;
    if (!InitializeWizard(s))
        return g_ended.value_or(1);
    const auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
    std::string text = "# Catalog Wizard answers, written from " + s.TitleFile + "\n";
    // The lines for updating, overwriting and creating the folder are not written. A run from this
    // file therefore treats the title as new unless an Update line is added.
    text += std::string(kTitle) + " = " + s.TitleFile + "\n";
    for (const NamedChoice& choice : kNamedChoices) {
        std::string value;
        // Writes each value in the form ReadChoices takes back: yes or no for a switch, the text
        // itself for a path, the position's name for the bar. The position is worked out as if the
        // button bar were on, so a name is written for a title without buttons too.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = yesNo(s.*member);
                else if constexpr (std::is_same_v<T, std::string>)
                    value = s.*member;
                else
                    value = ButtonPositionName(ButtonLocationAfterPage(true, s.*member));
            },
            choice.Member);
        text += std::string(choice.Name) + " = " + value + "\n";
    }
    // The bare name is enough, since Answers::Path looks beside the answers file; the two files
    // can be moved together.
    text += std::string(kInstructions) + " = " + FileNamePart(instructions) + "\n";
    try {
        // The instructions go first, so that a failure here leaves no new answers file naming
        // instructions that were not written.
        WriteFileBytes(instructions, s.OrderInstructions);
        WriteFileBytes(file, text);
    } catch (const std::exception& e) {
        Complain("The answers file " + answersFile + " cannot be written: " + e.what());
        return 1;
    }
    return 0;
}

// A usage error still returns a command, with its file name empty, so the caller must look at
// status before running it. No value with status 0 means that the wizard's windows are wanted.
std::optional<UnattendedCommand> ParseUnattendedArguments(int argc, char** argv, int& status)
{
    status = 0;
    if (argc < 2)
        return std::nullopt;
    const std::string first = argv[1];
    if (first != "--answers" && first != "--write-answers")
        return std::nullopt;
    UnattendedCommand command{first == "--answers" ? UnattendedCommand::Answers : UnattendedCommand::WriteAnswers, {}};
    std::vector<std::string> rest;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options may stand anywhere after the first argument. With --write-answers they are not
        // recognised and count as plain arguments.
        if (command.kind == UnattendedCommand::Answers && arg == "--build")
            command.options.build = true;
        else if (command.kind == UnattendedCommand::Answers && arg == "--dry-run")
            command.options.dryRun = true;
        else if (command.kind == UnattendedCommand::Answers && arg == kAllowOutsideFilesOption)
            command.options.allowOutsideFiles = true;
        else
            rest.push_back(arg);
    }
    const bool answers = command.kind == UnattendedCommand::Answers;
    // "--answers a.txt" passes, because the file can name the title; "--write-answers a.txt" is
    // refused, because it needs the title as its second argument.
    if (rest.empty() || rest.size() > 2 || (!answers && rest.size() != 2) || rest[0].rfind("--", 0) == 0) {
        Complain("Usage: Tremlis --answers FILE [title] [--build] [--dry-run] [--allow-outside-files]\n"
                 "       Tremlis --write-answers FILE title");
        status = 2;
        return command;
    }
    command.options.answersFile = rest[0];
    if (rest.size() == 2)
        command.options.title = rest[1];
    return command;
}
