-- The eighteen tables of a title's project database. The build turns this
-- file into Resources/BLANK.$$$, the blank project that a new title starts from.
--
-- Column types, as the engine layer reads them:
--   INTEGER PRIMARY KEY AUTOINCREMENT  counter (32-bit, assigned when a row is
--                                      added, never given twice)
--   INTEGER   long (32-bit signed); colours are longs, 0x00BBGGRR
--   SMALLINT  integer (16-bit signed)
--   BYTE      byte (8-bit unsigned)
--   BOOLEAN   yes/no, stored as -1 (true) and 0 (false)
--   DATETIME  date and time, stored as 'YYYY-MM-DD HH:MM:SS' (sorts as dates do)
--   TEXT      text; LONGTEXT long text (whole RTF documents)
-- Text compares and sorts without regard to letter case (COLLATE NOCASE).
-- Numbers and yes/no fields that a new row leaves unset hold 0.
--
-- Indexes are named "<table>.<index>"; record sets choose them by the part
-- after the table name: "PrimaryKey" on each key, "Topic Name" on Topics.
-- The other indexes serve the lookups of the title build, and the two on
-- upper("Context String") the test that a context string is free, written
-- UCase([Context String]) = UCase(?): the expression must stay exactly the one
-- the statement translates to, or SQLite passes the index over.

CREATE TABLE "Browse Groups" (
    "Group ID"   INTEGER NOT NULL,
    "Group Name" TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX "Browse Groups.PrimaryKey" ON "Browse Groups" ("Group ID");

CREATE TABLE "Search Groups" (
    "Group ID"   INTEGER NOT NULL,
    "Group Name" TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX "Search Groups.PrimaryKey" ON "Search Groups" ("Group ID");

CREATE TABLE "Keyword Groups" (
    "Group ID"   INTEGER NOT NULL,
    "Group Name" TEXT COLLATE NOCASE,
    "PXTag"      TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX "Keyword Groups.PrimaryKey" ON "Keyword Groups" ("Group ID");

CREATE TABLE "Page Instances" (
    "Page ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "Context String"        TEXT COLLATE NOCASE,
    "Title"                 TEXT COLLATE NOCASE,
    "Template ID"           INTEGER DEFAULT 0,
    "Is Home Page"          BOOLEAN NOT NULL DEFAULT 0,
    "Browse Group ID"       INTEGER DEFAULT 0,
    "Browse Group Position" INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX "Page Instances.PrimaryKey" ON "Page Instances" ("Page ID");
CREATE INDEX "Page Instances.upper Context String" ON "Page Instances" (upper("Context String"));
CREATE INDEX "Page Instances.Browse Group ID" ON "Page Instances" ("Browse Group ID", "Browse Group Position");

CREATE TABLE "Search Group Lookup" (
    "Group ID" INTEGER DEFAULT 0,
    "Page ID"  INTEGER DEFAULT 0
);
CREATE INDEX "Search Group Lookup.Page ID" ON "Search Group Lookup" ("Page ID");

CREATE TABLE "Keyword Lookup" (
    "Page ID"  INTEGER DEFAULT 0,
    "Group ID" INTEGER DEFAULT 0,
    "Keyword"  TEXT COLLATE NOCASE
);
CREATE INDEX "Keyword Lookup.Page ID" ON "Keyword Lookup" ("Page ID", "Group ID");
-- Whether a keyword group is used is asked by its Group ID alone.
CREATE INDEX "Keyword Lookup.Group ID" ON "Keyword Lookup" ("Group ID");

CREATE TABLE "Table of Contents" (
    "TOC Text" TEXT COLLATE NOCASE,
    "Page ID"  INTEGER DEFAULT 0,
    "Indent"   BYTE DEFAULT 0
);

CREATE TABLE "Template Panes" (
    "Pane Info ID"      INTEGER PRIMARY KEY AUTOINCREMENT,
    "Template ID"       INTEGER DEFAULT 0,
    "Default Name"      TEXT COLLATE NOCASE,
    "Bitmap"            TEXT COLLATE NOCASE,
    "Type"              BYTE DEFAULT 0,
    "Is Master"         BOOLEAN NOT NULL DEFAULT 0,
    "Project Wide ID"   INTEGER DEFAULT 0,
    "NSRColor"          INTEGER DEFAULT 0,
    "SRColor"           INTEGER DEFAULT 0,
    "BackGround Bitmap" TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX "Template Panes.PrimaryKey" ON "Template Panes" ("Pane Info ID");

CREATE TABLE "Templates" (
    "Template ID"     INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name"            TEXT COLLATE NOCASE,
    "Panes"           INTEGER DEFAULT 0,
    "Bitmap"          TEXT COLLATE NOCASE,
    "Tag"             TEXT COLLATE NOCASE,
    "Has Master Pane" BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "Templates.PrimaryKey" ON "Templates" ("Template ID");

CREATE TABLE "Panes" (
    "Pane ID"          INTEGER PRIMARY KEY AUTOINCREMENT,
    "Page ID"          INTEGER DEFAULT 0,
    "Page Index"       SMALLINT DEFAULT 0,
    "Pane Type"        BYTE DEFAULT 0,
    "Pane Info ID"     INTEGER DEFAULT 0,
    "Name"             TEXT COLLATE NOCASE,
    "Topic ID"         INTEGER DEFAULT 0,
    "Media Element ID" INTEGER DEFAULT 0,
    "EWString"         TEXT COLLATE NOCASE,
    "Options"          TEXT COLLATE NOCASE,
    "Non-scrolling"    BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "Panes.PrimaryKey" ON "Panes" ("Pane ID");
CREATE INDEX "Panes.Topic ID" ON "Panes" ("Topic ID");
CREATE INDEX "Panes.Page ID" ON "Panes" ("Page ID", "Page Index");

CREATE TABLE "Topics" (
    "Topic ID"       INTEGER PRIMARY KEY AUTOINCREMENT,
    "Topic Name"     TEXT COLLATE NOCASE,
    "Context String" TEXT COLLATE NOCASE,
    "Type"           SMALLINT DEFAULT 0,
    "Searchable"     BOOLEAN NOT NULL DEFAULT 0,
    "Text"           LONGTEXT,
    "NSR Position"   INTEGER DEFAULT 0,
    "No Warning"     BOOLEAN NOT NULL DEFAULT 0,
    "No Delete"      BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "Topics.PrimaryKey" ON "Topics" ("Topic ID");
CREATE UNIQUE INDEX "Topics.Topic Name" ON "Topics" ("Topic Name");
CREATE INDEX "Topics.upper Context String" ON "Topics" (upper("Context String"));

CREATE TABLE "On Entry Commands" (
    "Page ID" INTEGER DEFAULT 0,
    "Command" TEXT COLLATE NOCASE
);
CREATE INDEX "On Entry Commands.Page ID" ON "On Entry Commands" ("Page ID");

-- Kept for the other authoring tools; the wizard and the build use no field of these three.
CREATE TABLE "AutoLink Data" (
    "Topic ID"       INTEGER DEFAULT 0,
    "Phrase"         TEXT COLLATE NOCASE,
    "Context String" TEXT COLLATE NOCASE
);

CREATE TABLE "Baggage Files" (
    "File Name" TEXT COLLATE NOCASE,
    "Path"      TEXT COLLATE NOCASE
);

CREATE TABLE "Media Elements" (
    "ID"         INTEGER PRIMARY KEY AUTOINCREMENT,
    "File Name"  TEXT COLLATE NOCASE,
    "Path"       TEXT COLLATE NOCASE,
    "In Baggage" BOOLEAN NOT NULL DEFAULT 0,
    "MCI"        BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX "Media Elements.PrimaryKey" ON "Media Elements" ("ID");

CREATE TABLE "Word Wheels" (
    "Word Wheel ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name"          TEXT COLLATE NOCASE
);

CREATE TABLE "Project Info" (
    "Creation Date"      DATETIME,
    "Last Save Time"     DATETIME,
    "Last Autolink Time" DATETIME,
    "Build Directory"    TEXT COLLATE NOCASE,
    "Last Build Time"    DATETIME,
    -- popups start with the light yellow that the template panes are given
    "Popup BackColor"    INTEGER DEFAULT 12648447
);

CREATE TABLE "Wizard Info" (
    "Wizard Name"      TEXT COLLATE NOCASE,
    "Wizard EXE Name"  TEXT COLLATE NOCASE,
    "BMP Name"         TEXT COLLATE NOCASE,
    "Date Modified"    DATETIME,
    "Home Page Name"   TEXT COLLATE NOCASE,
    "Splash Page Name" TEXT COLLATE NOCASE,
    "Has TOC"          BOOLEAN NOT NULL DEFAULT 0,
    "Has Browse"       BOOLEAN NOT NULL DEFAULT 0,
    "Has Back"         BOOLEAN NOT NULL DEFAULT 0,
    "Has Bookmark"     BOOLEAN NOT NULL DEFAULT 0,
    "Has History"      BOOLEAN NOT NULL DEFAULT 0,
    "Has Search"       BOOLEAN NOT NULL DEFAULT 0,
    "Has Navigation"   BOOLEAN NOT NULL DEFAULT 0,
    "Has Keyword"      BOOLEAN NOT NULL DEFAULT 0,
    "Has Notes"        BOOLEAN NOT NULL DEFAULT 0,
    "Has Select"       BOOLEAN NOT NULL DEFAULT 0,
    "Has Printing"     BOOLEAN NOT NULL DEFAULT 0,
    "Has Buttons"      BOOLEAN NOT NULL DEFAULT 0,
    "Has Menus"        BOOLEAN NOT NULL DEFAULT 0,
    "Has Help"         BOOLEAN NOT NULL DEFAULT 0,
    "Help File Name"   TEXT COLLATE NOCASE,
    "Button Location"  BYTE DEFAULT 0,
    "Icon"             TEXT COLLATE NOCASE,
    "Import As Pages"  BOOLEAN NOT NULL DEFAULT 0
);
