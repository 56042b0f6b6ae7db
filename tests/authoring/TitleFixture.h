#pragma once
// Fixtures of the Title Manager's logic: the title the wizard writes for a
// new title (D:\Titles\Shop.PXA of a fake installation, its sample pages
// Home Page, Item1 and Item2), opened as the Title Manager opens it; the
// rows looked at with the sqlite3 shell, beside the engine.
#include "authoring/OpenTitle.h"
#include "authoring/Relations.h"
#include "project/ProjectFixture.h"
#include "project/SaveWizardResults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string HostFileBytes(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class TitleFixture : public FakeInstallation {
protected:
    static constexpr const char* kTitleFile = "D:\\Titles\\Shop.PXA";

    // The wizard's title, written and closed, not yet open in the Title Manager.
    void WriteWizardTitle()
    {
        ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
        CloseProject(p);
        ui->clear();
    }
    void TearDown() override
    {
        title.Close();
        FakeInstallation::TearDown();
    }

    std::string Sql(const std::string& sql) const { return Sqlite(TitleHost(), sql); }
    // Every row of every table with its row id, in row id order: the state
    // that undo must give back exactly.
    std::string Dump() const
    {
        std::string all;
        for (const ProjectTable& table : kProjectTables)
            all += std::string("== ") + table.name + "\n" +
                   Sql(std::string("SELECT rowid, * FROM \"") + table.name + "\" ORDER BY rowid");
        return all;
    }
    // The rows of a statement, fields joined by "|", one row a line.
    std::string Rows(const std::string& sql) const { return Sql(sql); }

    void ExpectRelationsHold(const std::string& when)
    {
        const std::vector<std::string> broken = CheckRelations(title.Project());
        for (const std::string& b : broken)
            ADD_FAILURE() << when << ": " << b;
    }

    std::int32_t PageId(const std::string& contextString) const
    {
        const std::string id = Sql("SELECT \"Page ID\" FROM \"Page Instances\" WHERE \"Context String\" = '" + contextString + "'");
        return id.empty() ? 0 : std::stoi(id);
    }

    OpenTitle title;
};

// The title written by the wizard and open for writing.
class WizardTitle : public TitleFixture {
protected:
    void SetUp() override
    {
        TitleFixture::SetUp();
        WriteWizardTitle();
        const Outcome opened = title.Open(kTitleFile);
        ASSERT_TRUE(opened.Ok()) << (opened.Failure() ? opened.Failure()->text : "");
        ASSERT_FALSE(title.ReadOnly());
    }
};
