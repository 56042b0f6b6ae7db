#pragma once
// The titles the author opened last, newest first, kept in the user's
// configuration folder ("Pandrel Author/Recent Titles.txt": one Windows path
// a line, UTF-8), so that the opening screen offers them again.
#include <string>
#include <vector>

inline constexpr int kMostRecentTitles = 10;

// The host path of the list's file ("" when the desktop names no configuration folder).
std::string RecentTitlesFile();
// The stored list; empty when there is none or it cannot be read.
std::vector<std::string> ReadRecentTitles();
// Stores the list; false when it cannot be written (the list is a convenience:
// the caller goes on without it).
bool WriteRecentTitles(const std::vector<std::string>& titles);

// The list with the title first, once (Windows names ignore letter case), and
// at most kMostRecentTitles long.
std::vector<std::string> WithTitleFirst(std::vector<std::string> titles, const std::string& title);
// The list without the title.
std::vector<std::string> WithoutTitle(std::vector<std::string> titles, const std::string& title);
