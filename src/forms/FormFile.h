#pragma once
// Text form files of the player project (".frm"): parsing, finding a control,
// reading and setting one property, writing the file back with every other
// byte as it was. Works on 8-bit bytes; knows nothing of paths or drives.
//
// A form file is: a "VERSION n.nn" line, "Object = ..." lines, then one
// outermost "Begin <Library.Class> <Name>" block closed by "End", holding
// property lines ("Name = value"), "BeginProperty <Name> [{GUID}]" ...
// "EndProperty" groups (which nest) and nested Begin ... End blocks; after
// the outermost End comes the code section ("Attribute" lines and code),
// which is kept verbatim and never looked at. Forms of version 2 ("VERSION
// 2.00") name the designer's own classes without their library ("Begin
// Form Form1", "Begin CommandButton cmdOK"); callers name them "VB.Form" too.
//
// Names. Control and menu names are identifiers of letters (Windows-1252
// letters too: "mnuBest\xD6ffnen"), digits and "_", compared ignoring the case
// of every letter. Property names are identifiers joined by dots, each part
// with any number of indexes after it, each of one number or several:
// "Caption", "Object.Width", "TabCaption(0)", "Tab(0).Control(3)",
// "_Band(0).Cols", "ExtraData[]", "FontSize[0]", "GraphData[0,0]".
//
// Values. A *literal* is a value written as the file writes it, on one line:
// a quoted string with embedded quotes doubled ("""A"" B"; it may hold the
// byte 0x7F), a number with an optional comment (-1  'True; the decimal
// separator a point or, as systems in Spanish write it, a comma: 8,25), a
// hexadecimal number (&H00FF8080&), a menu
// shortcut (^O, {F3}, +{DEL}; a lone letter is a word) or a side-file reference ("CatPX.frx":0000,
// $"catOrder.frx":0A1C). Any other value (line breaks, control characters,
// bare words, leading or trailing blanks, the empty text) is a *text*: it is
// kept as a string record in the form's side file and the property line
// points at it with $"<side file>":XXXX.
//
// Side file records, as this library writes and reads them: at the offset
// given in the reference (hexadecimal), a 32-bit little-endian byte count,
// then that many bytes of text. A new record is appended at the end of the
// side file; records already there are never changed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class FormLineKind { Blank, Header, Begin, End, BeginProperty, EndProperty, Property, Code };

struct FormLine {
    FormLineKind kind = FormLineKind::Code;
    std::string text;        // without its terminator
    std::string terminator;  // "\r\n", "\n", "\r", or "" for a last line without one
};

// A Begin ... End block: the form itself or one of its controls.
struct FormBlock {
    std::string className;  // "VB.CommandButton"
    std::string name;       // "btnHome"
    std::size_t beginLine = 0;
    std::size_t endLine = 0;
    int parent = -1;  // index of the enclosing block, -1 for the form
    int depth = 0;    // 0 for the form
};

struct FormDocument {
    std::vector<FormLine> lines;
    std::vector<FormBlock> blocks;  // in file order; blocks[0] is the form
    std::size_t codeStart = 0;      // first line after the outermost End
    std::string newline = "\r\n";   // what an added line is ended with
};

struct FormParseError {
    std::size_t line = 0;  // 1-based
    std::string message;
};

// Splits the bytes into lines and checks the structure. Gives nothing for a
// malformed file (a line that is none of the above, unbalanced Begin/End or
// BeginProperty/EndProperty, an End that closes more blocks than were opened,
// also among the lines between the outermost End and the code, no VERSION
// line, no Begin block), with the first fault in error.
std::optional<FormDocument> ParseFormFile(const std::string& bytes, FormParseError* error = nullptr);
// The bytes of the document: its lines and their terminators, in order.
std::string FormFileBytes(const FormDocument& doc);

// The block of that class and name (both compared ignoring case), at any depth.
// A plain name gives the first such block in file order, which for a control
// array is the element written first; "Name(n)" gives the element whose Index
// property is n. -1 when there is none.
int FindFormBlock(const FormDocument& doc, const std::string& className, const std::string& name);

// One property line of a block.
struct FormPropertyLine {
    std::size_t line = 0;
    std::size_t valueStart = 0;  // offset of the value in the line's text
    std::string value;           // the value as written, trailing blanks dropped
};

// The block's own property of that name (ignoring case): lines inside nested
// blocks and BeginProperty groups do not count. A dotted name ("Font.Size")
// that is not itself a property line is looked for inside the block's own
// group of the first part ("BeginProperty Font").
std::optional<FormPropertyLine> FindFormProperty(const FormDocument& doc, int block, const std::string& property);

// Sets the value text of an existing property line, keeping everything before
// the value (indentation, name, padding, "=" and the blanks after it) and the
// line's terminator.
void ReplaceFormValue(FormDocument& doc, const FormPropertyLine& property, const std::string& value);
// Adds "Name = value" to a block that lacks the property, after the block's
// own properties and before its first nested block (or its End); a property
// the designer writes for its own controls (FormProperties.h) goes before
// the first of the block's own lines whose name comes after it. The line
// takes the indentation of the block's own property lines (or the Begin
// line's plus three blanks), the name left-justified in 16 characters, then
// "=   " and the value, and the file's line terminator.
void AddFormProperty(FormDocument& doc, int block, const std::string& property, const std::string& value);

// True when the text can stand as the name of a property line: an
// identifier, dotted ("Font.Size"), with an optional index ("TabCaption(0)").
bool IsFormPropertyName(const std::string& name);
// True when the value is a literal (see above).
bool IsFormLiteral(const std::string& value);
// The parts of a side-file reference value: file name and offset; nothing
// when the value is none. isText is true for the $"..." form (a string).
struct SideFileReference {
    std::string fileName;
    std::uint32_t offset = 0;
    bool isText = false;
};
std::optional<SideFileReference> ParseSideFileReference(const std::string& value);
std::string FormatSideFileReference(const std::string& fileName, std::uint32_t offset);
// The text of a quoted string literal without its quotes, doubled quotes made
// single; nothing when the value is no quoted string.
std::optional<std::string> UnquoteFormString(const std::string& value);

// The text of the record at offset in side-file bytes; nothing when the
// offset or the count reaches past the end.
std::optional<std::string> ReadSideRecord(const std::string& sideBytes, std::uint32_t offset);
// A record holding the text, ready to append.
std::string MakeSideRecord(const std::string& text);

// The side file a form's text records go to: the first side file the
// document already refers to, else the form's file name with ".frx" in place
// of its extension.
std::string SideFileNameFor(const FormDocument& doc, const std::string& formFileName);
