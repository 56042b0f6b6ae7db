#pragma once
// The compiled title (<base>.P14): one SQLite file that the title compiler
// PXCC14N.EXE writes and the title player reads. Text is UTF-8; context
// strings compare ignoring ASCII case, as in the title's sources.
//
// A reader checks Format.Version first and refuses any other version.
//
//   Format(Version)                      one row: kCompiledTitleVersion
//   Title(Name, Contents)                one row: Title= and CONTENTS= of [OPTIONS]
//   Topics(Id, ContextString, Title, Keywords, BrowseGroup, BrowsePosition,
//          SearchGroups, EntryMacros, NsrRtf, SrRtf, EmbeddedWindow,
//          NonScrolling, IsPlaceholder, SourceFile)
//       one row per topic of the topic files, in compile order (Id from 1).
//       Keywords, SearchGroups (";4;9;" form: every group name followed by
//       ";") and EntryMacros as the topic's footnotes give them. BrowseGroup
//       is the browse group's name ("_2") or NULL, BrowsePosition its number
//       (15 for ":00015") or NULL. NsrRtf and SrRtf are complete RTF
//       documents (the RTF writer's) of the non-scrolling and the scrolling
//       paragraphs, NsrRtf empty when the topic has none. Placeholders
//       (IsPlaceholder 1) have EmbeddedWindow and NonScrolling (-1 or 0).
//   Jumps(TopicId, Seq, HotText, Target)  the jumps of a topic's text in order;
//       Seq is the jump's place among all jumps of the topic's text (from 1),
//       Target the context string jumped to, as the target topic spells it
//       (known: the compiler reports unknown ones and leaves them out, so Seq
//       may have gaps).
//   Groups(Name, Caption, IsBrowse)      [GROUPS]: "_2"/"Browse Name"/1, "4"/"Search"/0
//   TopicGroups(TopicId, GroupName)      the search groups each topic belongs to
//   BrowseSequence(GroupName, Position, TopicId)  browse order by position,
//       then by Id
//   KeywordGroups(Tag, Name)             [KEYINDEX] keyword=Tag, "Name"
//   Keywords(GroupTag, Keyword, TopicId) one row per keyword of a topic's K
//       string ("K:red;blue;|A:shirts;" gives (K,red), (K,blue), (A,shirts))
//   Baggage(Name, Data)                  [BAGGAGE] files by file name part
//       (compared ignoring case), their bytes
//   TopicText (FTS5: Title, Body)        rowid = Topics.Id, for every topic
//       with a title (the searchable ones); Body is the visible text (empty
//       for a placeholder, whose text is its embedded-window string)
#include <cstdint>

inline constexpr std::int32_t kCompiledTitleVersion = 1;

inline constexpr const char* kCompiledTitleSchema = R"SQL(
CREATE TABLE Format(Version INTEGER NOT NULL);
CREATE TABLE Title(Name TEXT NOT NULL, Contents TEXT NOT NULL);
CREATE TABLE Topics(
  Id INTEGER PRIMARY KEY,
  ContextString TEXT NOT NULL UNIQUE COLLATE NOCASE,
  Title TEXT NOT NULL DEFAULT '',
  Keywords TEXT NOT NULL DEFAULT '',
  BrowseGroup TEXT,
  BrowsePosition INTEGER,
  SearchGroups TEXT NOT NULL DEFAULT '',
  EntryMacros TEXT NOT NULL DEFAULT '',
  NsrRtf TEXT NOT NULL DEFAULT '',
  SrRtf TEXT NOT NULL DEFAULT '',
  EmbeddedWindow TEXT NOT NULL DEFAULT '',
  NonScrolling INTEGER NOT NULL DEFAULT 0,
  IsPlaceholder INTEGER NOT NULL DEFAULT 0,
  SourceFile TEXT NOT NULL DEFAULT '');
CREATE TABLE Jumps(TopicId INTEGER NOT NULL, Seq INTEGER NOT NULL, HotText TEXT NOT NULL,
  Target TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY(TopicId, Seq));
CREATE TABLE Groups(Name TEXT PRIMARY KEY COLLATE NOCASE, Caption TEXT NOT NULL, IsBrowse INTEGER NOT NULL);
CREATE TABLE TopicGroups(TopicId INTEGER NOT NULL, GroupName TEXT NOT NULL COLLATE NOCASE);
CREATE INDEX TopicGroupsByGroup ON TopicGroups(GroupName);
CREATE TABLE BrowseSequence(GroupName TEXT NOT NULL COLLATE NOCASE, Position INTEGER NOT NULL, TopicId INTEGER NOT NULL);
CREATE INDEX BrowseSequenceByGroup ON BrowseSequence(GroupName, Position, TopicId);
CREATE INDEX BrowseSequenceByTopic ON BrowseSequence(TopicId);
CREATE TABLE KeywordGroups(Tag TEXT PRIMARY KEY, Name TEXT NOT NULL);
CREATE TABLE Keywords(GroupTag TEXT NOT NULL, Keyword TEXT NOT NULL, TopicId INTEGER NOT NULL);
CREATE INDEX KeywordsByKeyword ON Keywords(GroupTag, Keyword COLLATE NOCASE);
CREATE TABLE Baggage(Name TEXT PRIMARY KEY COLLATE NOCASE, Data BLOB NOT NULL);
CREATE VIRTUAL TABLE TopicText USING fts5(Title, Body);
)SQL";
