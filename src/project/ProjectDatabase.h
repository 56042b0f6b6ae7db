#pragma once
// The open project: the title's project database and one table-type record
// set on each of its eighteen tables, held from OpenProject until the program
// ends (or until the project writer gives up on a failed Finish). The project
// writer, the page, topic and media routines, the template setup, the
// completion screen and the title build all work through these record sets.
#include "engine/Dao.h"

#include <memory>
#include <string>

struct ProjectDatabase;

// The tables of a project, named once.
inline constexpr const char* kBrowseGroupsTable = "Browse Groups";
inline constexpr const char* kSearchGroupsTable = "Search Groups";
inline constexpr const char* kKeywordGroupsTable = "Keyword Groups";
inline constexpr const char* kPageInstancesTable = "Page Instances";
inline constexpr const char* kSearchGroupLookupTable = "Search Group Lookup";
inline constexpr const char* kKeywordLookupTable = "Keyword Lookup";
inline constexpr const char* kTableOfContentsTable = "Table of Contents";
inline constexpr const char* kTemplatePanesTable = "Template Panes";
inline constexpr const char* kTemplatesTable = "Templates";
inline constexpr const char* kPanesTable = "Panes";
inline constexpr const char* kTopicsTable = "Topics";
inline constexpr const char* kOnEntryCommandsTable = "On Entry Commands";
inline constexpr const char* kAutoLinkDataTable = "AutoLink Data";
inline constexpr const char* kBaggageFilesTable = "Baggage Files";
inline constexpr const char* kMediaElementsTable = "Media Elements";
inline constexpr const char* kWordWheelsTable = "Word Wheels";
inline constexpr const char* kProjectInfoTable = "Project Info";
inline constexpr const char* kWizardInfoTable = "Wizard Info";

// The indexes that operations choose before seeking.
inline constexpr const char* kPrimaryKeyIndex = "PrimaryKey";
inline constexpr const char* kTopicNameIndex = "Topic Name";

struct ProjectDatabase {
    std::unique_ptr<Database> Db;
    // In the order in which OpenProject opens them; no index chosen.
    Recordset BrowseGroups;
    Recordset SearchGroups;
    Recordset KeywordGroups;
    Recordset PageInstances;
    Recordset SearchGroupLookup;
    Recordset KeywordLookup;
    Recordset TableOfContents;
    Recordset TemplatePanes;
    Recordset Templates;
    Recordset Panes;
    Recordset Topics;
    Recordset OnEntryCommands;
    Recordset AutoLinkData;
    Recordset BaggageFiles;
    Recordset MediaElements;
    Recordset WordWheels;
    Recordset ProjectInfo;
    Recordset WizardInfo;

    bool IsOpen() const { return Db && Db->IsOpen(); }
};

// Closes every record set and the database and releases the lock file; a
// transaction still open on it is rolled back. Does nothing when closed.
void CloseProject(ProjectDatabase& p);

// One record set member per table, in the order of opening.
struct ProjectTable {
    const char* name;
    Recordset ProjectDatabase::*cursor;
};
inline constexpr ProjectTable kProjectTables[] = {
    {kBrowseGroupsTable, &ProjectDatabase::BrowseGroups},
    {kSearchGroupsTable, &ProjectDatabase::SearchGroups},
    {kKeywordGroupsTable, &ProjectDatabase::KeywordGroups},
    {kPageInstancesTable, &ProjectDatabase::PageInstances},
    {kSearchGroupLookupTable, &ProjectDatabase::SearchGroupLookup},
    {kKeywordLookupTable, &ProjectDatabase::KeywordLookup},
    {kTableOfContentsTable, &ProjectDatabase::TableOfContents},
    {kTemplatePanesTable, &ProjectDatabase::TemplatePanes},
    {kTemplatesTable, &ProjectDatabase::Templates},
    {kPanesTable, &ProjectDatabase::Panes},
    {kTopicsTable, &ProjectDatabase::Topics},
    {kOnEntryCommandsTable, &ProjectDatabase::OnEntryCommands},
    {kAutoLinkDataTable, &ProjectDatabase::AutoLinkData},
    {kBaggageFilesTable, &ProjectDatabase::BaggageFiles},
    {kMediaElementsTable, &ProjectDatabase::MediaElements},
    {kWordWheelsTable, &ProjectDatabase::WordWheels},
    {kProjectInfoTable, &ProjectDatabase::ProjectInfo},
    {kWizardInfoTable, &ProjectDatabase::WizardInfo},
};
