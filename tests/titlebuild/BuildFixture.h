/*
 * Gives title build tests an open project and short helpers to fill it, then to look at the files
 * and messages of a build. SetUp opens the project; after it, tests make a template, pages from
 * that template and topics, and join them by the IDs the helpers return. Most helpers write
 * through Row, which adds a record, or Change, which edits an existing one. They share the cursors
 * of the one open project, so a helper may leave a cursor on another row than before.
 */
#pragma once
// Fixture projects of the title build: the blank project opened as
// D:\Titles\Shop.PXA of a fake installation, filled through the project
// routines (templates, pages, topics, media) and the project's own cursors
// (groups, keywords, entry commands, pane and page fields).
#include "platform/ui/Progress.h"
#include "project/AddContent.h"
#include "project/InstallTemplates.h"
#include "project/OpenProject.h"
#include "project/ProjectFixture.h"
#include "project/SetPaneTopic.h"

#include <initializer_list>
#include <utility>
#include <vector>

// One pane of a template to be made; its place in the list given to Template decides its index,
// counted from 1.
struct PaneSpec {
    std::uint8_t Type = 1;  // 1 topic, 2 media
    bool IsMaster = false;
};

// A derived fixture that overrides SetUp calls this one first, since the helpers need the project
// open.
class BuildFixture : public FakeInstallation {
protected:
    void SetUp() override
    {
        FakeInstallation::SetUp();
        CopyBlankToTitle();
        ASSERT_TRUE(OpenProject(p, "D:\\Titles\\Shop").Ok());
        CloseProgress();
        Row(p.WizardInfo, {{"Wizard Name", "Catalog"}});
        // Drops messages shown while opening, so that Messages() starts empty for the test.
        ui->clear();
    }

    using Fields = std::initializer_list<std::pair<const char*, Variant>>;

    // Adds a row through a cursor of the open project.
    static void Row(Recordset& cursor, Fields fields)
    {
        cursor.AddNew();
        for (const auto& [name, value] : fields)
            cursor.Fields(name) = value;
        cursor.Update();
        // Puts the cursor on the row just added, so a caller can go on reading its fields there.
        cursor.Bookmark(cursor.LastModified());
    }
    // Changes the first row of the cursor that meets the criteria.
    static void Change(Recordset& cursor, const std::string& criteria, const std::vector<Variant>& parameters,
                       Fields fields)
    {
        // The parameters fill the question marks of the criteria in their order.
        cursor.FindFirst(criteria, parameters);
        // A failed ASSERT returns from Change only: the test is marked as failed, nothing is
        // edited, and the calling helper runs on.
        ASSERT_FALSE(cursor.NoMatch()) << criteria;
        cursor.Edit();
        for (const auto& [name, value] : fields)
            cursor.Fields(name) = value;
        cursor.Update();
    }

    // A template with its panes (Page Index 1, 2, ... on every page made from
    // it), the colours the wizard stores.
    std::int32_t Template(const std::string& tag, std::vector<PaneSpec> panes, bool hasMasterPane = true)
    {
        TemplateDef def;
        // The counter belongs to the fixture object, which GoogleTest makes anew for each test, so
        // names start at "Template 1" every time.
        def.Name = "Template " + std::to_string(++m_templates);
        def.Tag = tag;
        def.HasMasterPane = hasMasterPane;
        for (std::size_t i = 0; i < panes.size(); ++i) {
            PaneDef pane;
            pane.DefaultName = "Pane " + std::to_string(i + 1);
            pane.Type = panes[i].Type;
            pane.IsMaster = panes[i].IsMaster;
            def.Panes.push_back(pane);
        }
        const std::int32_t id = CreateTemplate(p, def);
        Recordset& tp = p.TemplatePanes;
        // Walks the pane rows of all templates and skips those of others; the cursor ends at Eof.
        for (tp.MoveFirst(); !tp.Eof(); tp.MoveNext()) {
            if (tp.Fields("Template ID").AsLong() != id)
                continue;
            tp.Edit();
            // 12648447 is hexadecimal C0FFFF and 16777215 is FFFFFF, the forms in which tests meet
            // these colours in expanded tags.
            tp.Fields("NSRColor") = 12648447;
            tp.Fields("SRColor") = 16777215;
            tp.Fields("BackGround Bitmap") = "";
            tp.Update();
        }
        return id;
    }
    std::int32_t Page(const std::string& context, const std::string& title, std::int32_t templateId)
    {
        return AddPage(p, context, title, templateId);
    }
    std::int32_t Topic(const std::string& name, const std::string& context, bool searchable = true,
                       const std::string& text = "", std::int32_t nsr = 0)
    {
        // An empty text is replaced, so topic T1 gets "Text of T1"; a topic with truly empty text
        // cannot be made through this helper.
        const std::int32_t id = AddTopic(p, name, context, searchable, text.empty() ? "Text of " + name : text, nsr);
        EXPECT_GT(id, 0) << name;
        return id;
    }
    // The page must have been made from a template that has a pane at this index, counted from 1.
    void Show(std::int32_t topicId, std::int32_t pageId, std::uint8_t pageIndex)
    {
        SetPaneTopic(p, topicId, pageId, pageIndex);
    }
    std::int32_t PaneId(std::int32_t pageId, int pageIndex)
    {
        Recordset& panes = p.Panes;
        panes.FindFirst("[Page ID] = ? AND [Page Index] = ?", {pageId, pageIndex});
        EXPECT_FALSE(panes.NoMatch());
        // Gives 0 when there is no such pane, after recording the failure, so that no field is
        // read without a current row.
        return panes.NoMatch() ? 0 : panes.Fields("Pane ID").AsLong();
    }
    // Puts a media element into a pane; gives the element's ID.
    std::int32_t ShowMedia(std::int32_t pageId, int pageIndex, const std::string& fileName, bool nonScrolling = true)
    {
        const std::int32_t media = AddMediaElement(p, "E:\\Pandrel\\Resources\\", fileName, true);
        // Writes over what the pane held: a second call for the same pane leaves the later element
        // shown. For ITEM1.BMP the EWString becomes "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}".
        Change(p.Panes, "[Page ID] = ? AND [Page Index] = ?", {pageId, pageIndex},
               {{"Media Element ID", media},
                {"EWString", "{ewl PXIMG,PXIMAGE, !" + fileName + "}"},
                {"Non-scrolling", nonScrolling}});
        return media;
    }
    void SetPage(std::int32_t pageId, Fields fields)
    {
        Change(p.PageInstances, "[Page ID] = ?", {pageId}, fields);
    }
    // The caller chooses the group IDs, here and for search and keyword groups; the lookup rows
    // refer to groups by these numbers.
    void BrowseGroup(std::int32_t id, const std::string& name) { Row(p.BrowseGroups, {{"Group ID", id}, {"Group Name", name}}); }
    void SearchGroup(std::int32_t id, const std::string& name) { Row(p.SearchGroups, {{"Group ID", id}, {"Group Name", name}}); }
    void InSearchGroup(std::int32_t pageId, std::int32_t groupId)
    {
        Row(p.SearchGroupLookup, {{"Group ID", groupId}, {"Page ID", pageId}});
    }
    void KeywordGroup(std::int32_t id, const std::string& name, const std::string& tag)
    {
        Row(p.KeywordGroups, {{"Group ID", id}, {"Group Name", name}, {"PXTag", tag}});
    }
    void Keyword(std::int32_t pageId, std::int32_t groupId, const std::string& keyword)
    {
        Row(p.KeywordLookup, {{"Page ID", pageId}, {"Group ID", groupId}, {"Keyword", keyword}});
    }
    void EntryCommand(std::int32_t pageId, const std::string& command)
    {
        Row(p.OnEntryCommands, {{"Page ID", pageId}, {"Command", command}});
    }
    // Adds a record at each call instead of changing one, so a test calls it once per project.
    void ProjectInfo(std::int32_t popupColour)
    {
        Row(p.ProjectInfo, {{"Popup BackColor", popupColour}, {"Build Directory", "D:\\Titles"}});
    }

    // Host paths below the title directory.
    std::string TitlesHost(const std::string& name = {}) const
    {
        // Without a name this is the folder itself, with no slash at the end.
        return drives.host('D') + "/Titles" + (name.empty() ? "" : "/" + name);
    }
    // A missing file gives "" here; InTitles tells it from an empty one.
    std::string ReadTitles(const std::string& name) const { return drives.read('D', "Titles/" + name); }
    bool InTitles(const std::string& name) const { return drives.exists('D', "Titles/" + name); }

    // The texts of the messages shown so far.
    std::vector<std::string> Messages() const
    {
        // Holds the texts alone, in the order of ui->messages(); a test that checks captions reads
        // them from there.
        std::vector<std::string> texts;
        for (const MessageRequest& m : ui->messages())
            texts.push_back(m.text);
        return texts;
    }

private:
    int m_templates = 0;
};
