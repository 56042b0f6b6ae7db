#pragma once
// Test fixture: a copy of the staged blank project as E:\Titles\Shop.PXA,
// opened in the default workspace.
#include "engine/Dao.h"
#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline std::string StagedBlankProject() { return StageRoot() + "/Resources/BLANK.$$$"; }

class BlankProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.mkdirs('E', "Titles");
        std::filesystem::copy_file(StagedBlankProject(), drives.host('E') + "/Titles/Shop.PXA");
        db = DefaultWorkspace().OpenDatabase(kPath);
    }
    void TearDown() override
    {
        if (db)
            db->Close();
    }

    // Adds a topic through a table cursor of its own; gives its Topic ID.
    std::int32_t AddTopicRow(const std::string& name, const std::string& context, const std::string& text = "")
    {
        Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
        topics.AddNew();
        topics.Fields("Topic Name") = name;
        topics.Fields("Context String") = context;
        topics.Fields("Type") = std::int16_t{1};
        topics.Fields("Text") = text;
        const std::int32_t id = topics.Fields("Topic ID").AsLong();
        topics.Update();
        return id;
    }

    static constexpr const char* kPath = "E:\\Titles\\Shop.PXA";
    TestDrives drives;
    std::unique_ptr<Database> db;
};

// Runs a statement and asserts the error number it raises; gives the error's text.
template <typename F>
std::string ErrorOf(F&& action, int expectedNumber)
{
    try {
        action();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), expectedNumber) << e.what();
        return e.what();
    }
    ADD_FAILURE() << "no error raised, expected " << expectedNumber;
    return {};
}
