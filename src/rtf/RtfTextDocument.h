#pragma once
// The bridge between RTF and QTextDocument, for rich-text boxes.
//
// Kept both ways: bold, italic, underline, strike-out, super- and subscript,
// font family and size, text colour, paragraph alignment, \keepn (as a block
// property), line breaks inside a paragraph, tabs and every blank, and hidden
// text (\v). Hidden text is not shown: it rides as a property on the
// character before it (on the block when it starts a paragraph) and is
// written back right after that character, once, even when an editor has
// copied the character's format onto other text. Left out on loading:
// footnotes, pictures and whatever else the reader skips.
//
// Jumps (hot text: underlined text followed at once by hidden text naming
// the target's context string, optionally after "%" or "*", as the title
// compiler reads them) can be loaded as links: the hot text is an anchor
// whose href is the context string, and is written back as underlined text
// followed at once by the hidden context string. Loaded otherwise, a jump's
// hidden text is kept like any other hidden text, so it comes back the same.
#include "rtf/RtfDocument.h"

#include <QString>

#include <string>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

struct RtfBridgeOptions {
    bool JumpsAsLinks = false;  // jumps as anchors (the topic editor); else hidden text as any other
};

// Replaces the document's content with text. Text that is RTF (LooksLikeRtf)
// is read as RTF; other text is plain text, shown as it is: each line (CR LF,
// LF or CR) a paragraph, leading blanks kept, the document's default format.
// text is UTF-8. Gives true when the text was read as RTF.
bool LoadRtfIntoDocument(const std::string& text, QTextDocument& document, const RtfBridgeOptions& options = {});

// The document's whole content as an RTF document (WriteRtf, 7-bit ASCII).
// Runs without a font or size of their own are written in the document's
// default font and size.
std::string DocumentToRtf(const QTextDocument& document);

// The two halves of the bridge on the document model.
void FillTextDocument(const RtfDocument& rtf, QTextDocument& document, const RtfBridgeOptions& options = {});
RtfDocument DocumentFromTextDocument(const QTextDocument& document);

// The block property that holds \keepn (a bool).
inline constexpr int kKeepNextBlockProperty = 0x100000 + 0x4B4E;   // QTextFormat::UserProperty + "KN"

// The properties that carry hidden text and jumps in a QTextDocument.
inline constexpr int kHiddenTextProperty = 0x100000 + 0x4854;        // QString: hidden text after this character
inline constexpr int kHiddenSerialProperty = 0x100000 + 0x4853;      // int: which hidden text (written once)
inline constexpr int kLeadingHiddenProperty = 0x100000 + 0x4C48;     // QString (block): hidden text at the start
inline constexpr int kLeadingSerialProperty = 0x100000 + 0x4C53;     // int (block)
inline constexpr int kJumpProperty = 0x100000 + 0x4A50;              // int: which jump this hot text is part of
inline constexpr int kJumpPrefixProperty = 0x100000 + 0x4A58;        // QString: "%", "*" or ""

// The context string a character's jump targets ("" when it is no jump's hot text).
QString JumpTargetOf(const QTextCharFormat& format);

// Makes the cursor's selection (within one paragraph, not empty) the hot
// text of a jump to context: underlined, an anchor to context, and written
// back followed by the hidden context string. Hidden text that rode on the
// selected characters moves to the character before the selection (or the
// start of its paragraph), so that it is not read as part of the target.
// Gives false, changing nothing, for an empty selection, one that crosses a
// paragraph, or an empty context.
bool MakeJump(QTextCursor& selection, const QString& context);

// The format to type with after a character of format: the same, without the
// hidden text riding on it (typed text never carries it) and, at the end of
// a jump's hot text, without the jump.
QTextCharFormat TypingFormat(QTextCharFormat format, bool endOfJump);
