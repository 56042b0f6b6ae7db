#pragma once
// The title project file (base + ".PXP") that the title compiler reads, and
// its two companions, the table-of-contents file "__TOC__" and the empty
// wizard marker file. All three are Windows-1252 text with CR LF after every
// line, the last included; names are written unescaped.
#include <cstdint>
#include <string>

struct ProjectDatabase;

// True when some page has a keyword of the group.
bool KeywordGroupIsUsed(ProjectDatabase& p, std::int32_t groupId);
// The group's PXTag ("" for an ID of 0 or less, or a Null tag).
std::string KeywordGroupTag(ProjectDatabase& p, std::int32_t groupId);
// The Page ID of the (first) home page, 0 when there is none or it cannot be read.
std::int32_t HomePageId(ProjectDatabase& p);

// The lines of an 8-bit text file: each line converted from UTF-8 to
// Windows-1252 and ended by CR LF.
class TextLines {
public:
    TextLines& operator<<(const std::string& line);
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The fixed sections of the title project file.
inline constexpr const char* kFtIndexLines[] = {
    "dtype0=PXBRKR!FBreakWords;Change DLL Routine to FBreakAndStemWords to use word stemming",
    "dtype1 = PXBRKR!FBreakNumber",
    "dtype2 = PXBRKR!FBreakDate",
    "dtype3 = PXBRKR!FBreakTime",
    "dtype4 = PXBRKR!FBreakEpoch",
};
inline constexpr const char* kDllMapLines[] = {
    "PXBRKR = PXBK14W, PXBK14W, PXBK14N, PXBK14N",
    "PXMCI = PXMC14W, PXMC14W, PXMC14N, PXMC14N",
    "PXIMG = PXMG14W, PXMG14W, PXMG14N, PXMG14N",
};

// The contents file's text: one line per Table of Contents row in table
// order, "TOC Text,page context string,Indent", a Null text or page giving an
// empty field; one progress step per row.
std::string TableOfContentsText(ProjectDatabase& p);
