#pragma once
// The bridge between RTF and QTextDocument, for rich-text boxes.
//
// Kept both ways: bold, italic, underline, strike-out, super- and subscript,
// font family and size, text colour, paragraph alignment, \keepn (as a block
// property), line breaks inside a paragraph, tabs and every blank. Left out on
// loading: hidden text, footnotes, pictures and whatever else the reader skips.
#include "rtf/RtfDocument.h"

#include <string>

class QTextDocument;

// Replaces the document's content with text. Text that is RTF (LooksLikeRtf)
// is read as RTF; other text is plain text, shown as it is: each line (CR LF,
// LF or CR) a paragraph, leading blanks kept, the document's default format.
// text is UTF-8. Gives true when the text was read as RTF.
bool LoadRtfIntoDocument(const std::string& text, QTextDocument& document);

// The document's whole content as an RTF document (WriteRtf, 7-bit ASCII).
// Runs without a font or size of their own are written in the document's
// default font and size.
std::string DocumentToRtf(const QTextDocument& document);

// The two halves of the bridge on the document model.
void FillTextDocument(const RtfDocument& rtf, QTextDocument& document);
RtfDocument DocumentFromTextDocument(const QTextDocument& document);

// The block property that holds \keepn (a bool).
inline constexpr int kKeepNextBlockProperty = 0x100000 + 0x4B4E;   // QTextFormat::UserProperty + "KN"
