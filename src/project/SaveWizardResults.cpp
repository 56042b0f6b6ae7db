#include "project/SaveWizardResults.h"

#include "project/AddContent.h"
#include "platform/FileOps.h"
#include "project/InstallTemplates.h"
#include "project/InstructionsTopic.h"
#include "project/OpenProject.h"
#include "platform/PathHelpers.h"
#include "platform/ui/Progress.h"
#include "project/ProjectDatabase.h"
#include "project/SetPaneTopic.h"
#include "settings/ResourceFiles.h"
#include "settings/TitlePaths.h"
#include "platform/ui/Outcome.h"
#include "project/WizardInfo.h"
#include "settings/WizardSettings.h"
#include "qbyutil/Library.h"

#include <string>

namespace {

// Colours of every template pane: light yellow and white, as 0x00BBGGRR.
constexpr std::int32_t kNsrColor = 12648447;
constexpr std::int32_t kSrColor = 16777215;

// Whether a page has the context string, in any letter case.
bool PageHoldsContextString(Database& db, const std::string& contextString)
{
    Recordset pages = db.OpenRecordset(std::string("SELECT [Page ID] FROM [") + kPageInstancesTable +
                                           "] WHERE UCase([Context String]) = UCase(?)",
                                       dbOpenSnapshot, dbForwardOnly, {contextString});
    const bool any = !pages.Eof();
    pages.Close();
    return any;
}

// A refusal of AddTopic is a failure of the writer: a topic that is not
// there cannot be flagged or placed in a pane.
std::int32_t AddTopicOrFail(ProjectDatabase& p, const std::string& name, const std::string& contextString, const std::string& text,
                            std::int32_t nsrPosition)
{
    const std::int32_t id = AddTopic(p, name, contextString, true, text, nsrPosition);
    if (id == kContextStringTaken)
        throw RuntimeError(ErrDuplicateKey, "The context string " + contextString +
                                                " is already used by another topic or a page");
    if (id == kTopicNameTaken)
        throw RuntimeError(ErrDuplicateKey, "A topic named " + name + " already exists");
    return id;
}

// Imports a sample topic file as topic n ("T1" ... "T4"); gives its Topic ID.
std::int32_t AddSampleTopic(ProjectDatabase& p, std::string& step, const WizardSettings& s, int n)
{
    const std::string path = s.ResourcesDir + "CAT" + std::to_string(n) + ".RTF";
    step = "reading the sample topic " + path;
    const std::string rtf = ReadFileBytes(path);

    step = "adding the sample topic T" + std::to_string(n);
    const qby::ImportedTopic imported = qby::ImportTopic(rtf);
    const std::string name = "T" + std::to_string(n);
    return AddTopicOrFail(p, name, name, imported.Text, imported.NsrPosition);
}

// Points the page's last pane (the Panes cursor's last-modified row) at a
// new media element showing the picture.
void AddPagePicture(ProjectDatabase& p, std::string& step, const WizardSettings& s, std::int32_t pageId, const std::string& fileName)
{
    step = "adding the picture " + fileName;
    // The media element only names the file: one that is not there would
    // surface as a page without its picture when the title is built.
    if (!FileExists(s.ResourcesDir + fileName))
        throw RuntimeError(ErrFileNotFound, "The picture " + s.ResourcesDir + fileName + " is not there");
    const std::int32_t mediaId = AddMediaElement(p, s.ResourcesDir, fileName, true);
    Recordset& panes = p.Panes;
    // A template without panes would leave another page's pane here, or none.
    bool hasPane = false;
    try {
        panes.Bookmark(panes.LastModified());
        hasPane = panes.Fields("Page ID").AsLong() == pageId;
    } catch (const RuntimeError& e) {
        if (e.number() != ErrNoCurrentRecord)
            throw;
    }
    if (!hasPane)
        throw RuntimeError(ErrNoCurrentRecord, "The page's template has no pane to show " + fileName);
    panes.Edit();
    panes.Fields("Media Element ID") = mediaId;
    panes.Fields("EWString") = "{ewl PXIMG,PXIMAGE, !" + fileName + "}";
    panes.Fields("Options") = "";
    panes.Fields("Non-scrolling") = true;
    panes.Update();
}

// The next template of the Templates cursor, in stored order.
std::int32_t NextTemplateId(ProjectDatabase& p, bool first)
{
    Recordset& templates = p.Templates;
    if (first)
        templates.MoveFirst();
    else
        templates.MoveNext();
    return templates.Fields("Template ID").AsLong();
}

void ResetTemplatePaneColours(ProjectDatabase& p, std::string& step)
{
    step = "resetting the template pane colours";
    Database& db = *p.Db;
    const std::string table = kTemplatePanesTable;
    db.Execute("UPDATE [" + table + "] SET [NSRColor] = " + std::to_string(kNsrColor));
    db.Execute("UPDATE [" + table + "] SET [SRColor] = " + std::to_string(kSrColor));
    db.Execute("UPDATE [" + table + "] SET [BackGround Bitmap] = ''");
}

void StoreWizardSettings(ProjectDatabase& p, std::string& step, const WizardSettings& s)
{
    step = "storing the wizard's settings";
    StoreWizardInfo(*p.Db, s);
}

// The ordering instructions topic keeps its row and its Topic ID from one
// Finish to the next: only its text and flags are written again.
void ReplaceInstructionsTopic(ProjectDatabase& p, std::string& step, const WizardSettings& s)
{
    step = "replacing the ordering instructions topic";
    Database& db = *p.Db;
    const std::optional<std::int32_t> kept = FindInstructionsTopic(db);
    // Another row that still has either name would keep the topic from
    // taking it.
    db.Execute(std::string("DELETE * FROM [") + kTopicsTable +
                   "] WHERE ([Context String] = ? OR [Topic Name] = ?) AND [Topic ID] <> ?",
               {std::string(kInstructionsContext), std::string(kInstructionsTopicName), kept.value_or(0)});
    Recordset& topics = p.Topics;
    if (!kept) {
        AddTopicOrFail(p, kInstructionsTopicName, kInstructionsContext, s.OrderInstructions, 0);
        topics.Bookmark(topics.LastModified());
    } else {
        if (PageHoldsContextString(db, kInstructionsContext))
            throw RuntimeError(ErrDuplicateKey, "The context string " + std::string(kInstructionsContext) +
                                                    " is already used by another topic or a page");
        topics.Index(kPrimaryKeyIndex);
        topics.Seek("=", *kept);
        topics.Edit();
        topics.Fields("Topic Name") = kInstructionsTopicName;
        topics.Fields("Context String") = kInstructionsContext;
        topics.Fields("Type") = std::int16_t{1};
        topics.Fields("Searchable") = true;
        topics.Fields("Text") = s.OrderInstructions;
        topics.Fields("NSR Position") = 0;
        topics.Update();
        topics.Bookmark(topics.LastModified());
    }
    topics.Edit();
    topics.Fields("No Warning") = true;
    topics.Fields("No Delete") = true;
    topics.Update();
}

void AddProjectInfo(ProjectDatabase& p, std::string& step, const WizardSettings& s)
{
    step = "adding the project information";
    Recordset& info = p.ProjectInfo;
    const DateTime now = DateTime::Now();
    info.AddNew();
    info.Fields("Creation Date") = now;
    info.Fields("Last Save Time") = now;
    info.Fields("Last Autolink Time") = Null;
    info.Fields("Build Directory") = s.TitleDir;
    info.Update();
}

void AddHomePage(ProjectDatabase& p, std::string& step, const WizardSettings& s)
{
    step = "adding the home page";
    const std::int32_t pageId = AddPage(p, "homepage", "Home Page", NextTemplateId(p, true));
    Recordset& pages = p.PageInstances;
    pages.Edit();
    pages.Fields("Is Home Page") = true;
    pages.Update();
    AddPagePicture(p, step, s, pageId, kCoverPictureFile);
}

void AddItemPage(ProjectDatabase& p, std::string& step, const WizardSettings& s, const std::string& name, std::int32_t firstTopic, std::int32_t secondTopic,
                 const std::string& picture)
{
    step = "adding the page " + name;
    const std::int32_t pageId = AddPage(p, name, name, NextTemplateId(p, false));
    SetPaneTopic(p, firstTopic, pageId, 1);
    SetPaneTopic(p, secondTopic, pageId, 2);
    AddPagePicture(p, step, s, pageId, picture);
}

// Everything after opening the project, inside the engine transaction.
void WriteProject(ProjectDatabase& p, std::string& step, const WizardSettings& s)
{
    if (s.IsNewTitle) {
        step = "installing the page templates";
        InstallTemplates(p, s);
    }
    ResetTemplatePaneColours(p, step);
    StoreWizardSettings(p, step, s);
    ReplaceInstructionsTopic(p, step, s);
    if (!s.IsNewTitle)
        return;

    AddProjectInfo(p, step, s);
    AddHomePage(p, step, s);
    std::int32_t topics[4] = {};
    for (int n = 1; n <= 4; ++n)
        topics[n - 1] = AddSampleTopic(p, step, s, n);
    AddItemPage(p, step, s, "Item1", topics[0], topics[1], "ITEM1.BMP");
    AddItemPage(p, step, s, "Item2", topics[2], topics[3], "ITEM2.BMP");
}

std::string Sentence(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text + ".";
}

// The message of a failed step.
Outcome Failure(const WizardSettings& s, const std::string& step, const std::string& why)
{
    if (CurrentProgressDisplay().IsShown())
        CloseProgress();
    return Outcome::Failed("The project " + s.TitleFile + " was not written: " + step + " failed. " + Sentence(why) +
                               " Nothing of the wizard's results was kept in the project.",
                           kWizardCaption);
}

}  // namespace

std::optional<std::string> PageHoldingInstructionsContext(const WizardSettings& s)
{
    if (s.IsNewTitle)
        return std::nullopt;
    std::unique_ptr<Database> db;
    std::optional<std::string> title;
    try {
        db = DefaultWorkspace().OpenDatabase(s.TitleFile);
        Recordset pages = db->OpenRecordset(std::string("SELECT [Title], [Context String] FROM [") + kPageInstancesTable +
                                                "] WHERE UCase([Context String]) = UCase(?) ORDER BY [Page ID]",
                                            dbOpenSnapshot, dbForwardOnly, {std::string(kInstructionsContext)});
        if (!pages.Eof()) {
            const Variant t = pages.Fields("Title");
            title = t.IsNull() || t.AsString().empty() ? pages.Fields("Context String").AsString() : t.AsString();
        }
        pages.Close();
        db->Close();
    } catch (const std::exception&) {
        if (db)
            db->Close();
        return std::nullopt;
    }
    return title;
}

Outcome SaveWizardResults(ProjectDatabase& p, const WizardSettings& s)
{
    const std::string basePath = TitleBasePath(s.TitleFile);
    CloseProject(p);  // a project left from an earlier Finish is opened anew

    // The step being run, for the message when it fails.
    std::string step;
    try {
        step = "changing to the wizard's directory " + s.WizardDir;
        ChangeDriveAndDir(s.WizardDir);
        if (s.IsNewTitle) {
            step = "copying the blank project to " + s.TitleFile;
            CopyFile(s.ResourcesDir + kBlankProjectFile, s.TitleFile);
            CopyFile(s.ResourcesDir + kBlankLockFile, basePath + ".LDB");
        }
    } catch (const std::exception& e) {
        return Failure(s, step, e.what());
    }

    // The opening message is the whole of what the user is told then.
    if (Outcome opened = OpenProject(p, basePath); !opened.Ok()) {
        CloseProject(p);
        return opened;
    }
    CloseProgress();

    try {
        step = "starting to write the project";
        Transaction transaction(DefaultWorkspace());
        WriteProject(p, step, s);
        step = "saving the project";
        transaction.Commit();
    } catch (const std::exception& e) {
        // The transaction has rolled back; the project is closed so that
        // another Finish starts again from scratch.
        CloseProject(p);
        return Failure(s, step, e.what());
    }
    return {};
}
