#pragma once
/* The authoring utility library: form-file editing, topic RTF writing and
 * import, registered-program lookup.
 *
 * Strings go in as 8-bit Windows-1252 text ending in a zero byte; integers and
 * handles are 32-bit. Text handed back is the address of characters that the
 * library owns plus a length in bytes; the caller copies that many bytes at
 * once. A null address reads as an empty string. An address stays valid until
 * the next call on the same handle (or, for calls without one, the next call
 * of the same routine).
 */
#include <stdint.h>

#if defined(_WIN32)
#define QBY_API __declspec(dllexport)
#else
#define QBY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Starts the library; called once, first thing at start-up. Gives 1. */
QBY_API int32_t QuenbyDLL(void);

/* ---- Form files and registered programs --------------------------------
 *
 * Form files are the text ".frm" files of a player project. Their paths are
 * Windows paths ("E:\Titles\Shop Player\CatPX.frm"), mapped through the
 * drive table of the calling program. FormOpen reads the file whole; edits
 * stay in memory and FormClose writes the file back (through a temporary
 * file, so a failed write leaves the old file; the new contents are not
 * forced to the disk), changing only the edited lines. A file without edits
 * is not written at all.
 *
 * A control is named by its class ("VB.Menu", "VB.CommandButton",
 * "VB.Label", "MSComDlg.CommonDialog", also "VB.Form" for the form itself)
 * and its name, both compared ignoring case, at any depth of nested blocks
 * (forms of version 2, which write "Begin Form Form1", name the same classes).
 * For a control array a plain name is the element written first in the
 * file; "Name(n)" is the element whose Index is n. A property is one of the
 * control's own lines ("Caption"); a dotted name ("Font.Size") that is no
 * line of its own is looked for in the control's BeginProperty group of the
 * first part.
 *
 * Values are 8-bit text. A value that is a literal of the file (a number,
 * "0" for false, a string in the double quotes the caller adds with inner
 * quotes doubled, &H...& colours, shortcuts such as ^O or {F3} (a lone
 * letter is a word), side-file references) is written as given, and read back as written. Any other text
 * (line breaks, as in RTF, bare words, the empty text) is kept as a record
 * in the form's side file (<form>.frx, or the side file the form already
 * uses): a 32-bit little-endian byte count and the bytes, appended at the
 * end; the property line becomes $"<side file>":XXXX (hexadecimal offset).
 * Reading such a property gives the text exactly as it was set. A value
 * set as the property reads leaves its line as it is. A boolean property of
 * the designer's own controls set to 0 or -1 is written as the designer
 * writes it ("0   'False", "-1  'True"), and a property the designer writes
 * for its own controls is added among the control's lines in the
 * designer's order (the order of the names).
 *
 * Routines that fail give 0; FormLastError then tells why: 53 file not
 * found, 76 path not found, 68 device unavailable, 75 path/file access
 * error (read-only, a form or folder the caller may not write, cannot
 * write), 321 invalid file format (a malformed form
 * file, a side-file record that is not there), 730 control not found, 423
 * property not found, 5 unknown handle or missing argument.
 */

/* Opens a form file. Gives a handle (> 0), or 0 when the file cannot be
 * read or is malformed. */
QBY_API int32_t FormOpen(const char* path);

/* Sets the property of the control to the value (see above), replacing its
 * line or, when the control has none, adding one after the control's own
 * properties with the file's indentation and padding. Gives 1, or 0. */
QBY_API int32_t FormSetProperty(int32_t form, const char* className, const char* control, const char* property,
                                const char* value);

/* The value of the property as text (address and byte length; valid until
 * the next call on this handle). Gives 1, or 0 with a null address and 0. */
QBY_API int32_t FormGetProperty(int32_t form, const char* className, const char* control, const char* property,
                                const char** address, int32_t* length);

/* Writes the edits (side file first, then the form) and releases the
 * handle, also when writing fails. Gives 1, or 0. */
QBY_API int32_t FormClose(int32_t form);

/* The error number of the last form routine called (0 when it succeeded)
 * and its text (address and length, valid until the next form routine). */
QBY_API int32_t FormLastError(const char** address, int32_t* length);

/* The full Windows path of a registered program ("vb32.exe"), looked up
 * ignoring case in the installation's registration file: "Pandrel.reg" in
 * the authoring root (two levels above the directory of this library), or
 * the host file that $PANDREL_REGISTRY names. The file is Windows-1252
 * text of "name=path" lines ("[section]" lines and lines starting with ";"
 * are skipped); a relative path is taken from the file's own directory.
 * The length counts one character more than the path: the text ends with a
 * zero byte, which the length includes. Gives 1; 0 with a null address and
 * length 0 when the program is not registered or there is no such file. */
QBY_API int32_t GetAppPath(const char* program, const char** address, int32_t* length);

/* Topic import.
 *
 * Topic text, the form of a topic's Text in the project and what
 * TopicEmitRtfFile takes: a complete RTF document as the library's RTF writer
 * writes it, 7-bit ASCII (so the same bytes in Windows-1252 and UTF-8):
 *   {\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl...}CR LF
 *   {\colortbl ;...}CR LF
 *   {\*\generator Catalog Wizard;}CR LF
 *   \pard\plain<paragraph and character format> text...\par CR LF   (one line a paragraph)
 *   }
 * Paragraphs of the non-scrolling region come first and carry \keepn.
 * Characters of Windows-1252 above 0x7E are \'hh, others \uN? under \uc1;
 * footnotes are "<mark>{\footnote\pard\plain <mark> <text>}".
 *
 * NSR position: the byte offset in the topic text just past the CR LF that
 * ends the last of the leading \keepn paragraphs, so the first that many
 * bytes hold the header and the non-scrolling paragraphs; 0 when the first
 * paragraph is not kept with the next (no non-scrolling region).
 *
 * Inside the library a topic text is read with ReadTopicText (TopicText.h),
 * which also takes plain text (a topic stored before it was rich text) and
 * any other RTF document, and written with WriteRtf (RtfWriter.h).
 */

/* Converts the contents of an RTF file (its bytes unchanged; plain text that
 * does not start with "{\rtf" is taken as Windows-1252 text, a paragraph a
 * line; a null pointer as empty text) into topic text. Hands back the text's
 * address and byte length (the text is also zero-terminated) and the NSR
 * position. The text stays valid until TopicImportStringClose with the handle
 * given back, a positive number. Malformed RTF gives the text that could be
 * recovered. Every output pointer may be null.
 * The twelve further outputs are, in order: the number of paragraphs, of
 * non-scrolling paragraphs, of footnotes, of characters of visible text
 * (Unicode code points, paragraph breaks not counted), of pictures skipped,
 * the source's code page (\ansicpg, 1252 when none), 1 when the source was
 * RTF (0 plain text), 1 when it was malformed RTF (unbalanced braces, stray
 * "}", truncated escape), and four reserved outputs set to 0. */
QBY_API int32_t TopicImportString(const char* rtf, const char** outText, int32_t* outLength,
                                  int32_t* outNsrPosition, int32_t* outParagraphs,
                                  int32_t* outNsrParagraphs, int32_t* outFootnotes,
                                  int32_t* outCharacters, int32_t* outPictures, int32_t* outCodePage,
                                  int32_t* outWasRtf, int32_t* outMalformed, int32_t* outReserved1,
                                  int32_t* outReserved2, int32_t* outReserved3, int32_t* outReserved4);

/* Releases the text of a TopicImportString handle. Gives 1, or 0 for a handle
 * that is not open (closing twice does no harm). */
QBY_API int32_t TopicImportStringClose(int32_t handle);

/* ---- Topic files ------------------------------------------------------
 *
 * The title build writes every topic as an RTF file for the title compiler:
 * one file per topic (TopicEmitRtfFile) and one placeholder file holding many
 * placeholder topics (TopicOpenDummyFile, TopicDummy, TopicCloseDummyFile).
 * Both are complete RTF documents as the library's RTF writer writes them
 * (see "Topic import" above for the header), so a word processor opens them.
 *
 * A topic file holds one or more topics; each topic but the last ends with a
 * paragraph that ends the page (\page), so topics are separated by page
 * breaks. A topic is:
 *
 *   1. its footnote paragraph: a paragraph that holds nothing but footnote
 *      anchors, one per value that is not empty, in this order of marks:
 *        #  context string            $  title
 *        K  keyword string            +  group list (browse entry and groups)
 *        !  entry macro string        @  embedded-window string (placeholders)
 *      each written "<mark>{\footnote\pard\plain <mark> <value>}". The value
 *      is the whole text of the note after the mark and its one blank, as the
 *      RTF reader gives it back (RtfFootnote::Mark and the note's paragraph
 *      text): every byte of the value, ";", "|", "%", braces, backslashes,
 *      blanks at either end and characters above 0x7F included, is kept by
 *      the writer's escaping (values are Windows-1252 text; the reader gives
 *      UTF-8); of the control characters only tab (\tab) and line feed
 *      (\line) are kept, the others are left out. An empty value has no
 *      footnote and reads back as the empty text. The footnote paragraph is
 *      always the topic's first paragraph, also when every value is empty
 *      (it is then an empty paragraph); only its anchors carry values, and
 *      footnotes inside the topic's text are the text's own. The paragraph
 *      carries \keepn when the topic has a non-scrolling region, so that a
 *      word processor keeps it with the region;
 *   2. its text: the paragraphs of the topic text that the project stores
 *      (ReadTopicText), with their formatting. The leading paragraphs with
 *      \keepn are the non-scrolling region, the rest the scrolling region.
 *      TopicEmitRtfFile takes the region from the NSR position: the
 *      paragraphs that end within the first NSR-position bytes of the text
 *      as the RTF writer writes it (for a topic text, the text itself) are
 *      written with \keepn and the others without, whatever the text said.
 *      Page breaks inside the text are not written, as they separate
 *      topics. A placeholder's text is one paragraph holding its
 *      embedded-window string as visible text (an empty paragraph when the
 *      string is empty), with \keepn when its non-scrolling flag is set
 *      (not 0).
 *
 * Jumps: a run with double underline (\uldb) or single underline (\ul)
 * followed at once by a hidden run (\v) is hot text; the hidden run's text is
 * the context string of the topic it jumps to (a leading "%" or "*" is not
 * part of it). Hot text is written as the author wrote it; the title
 * compiler checks and stores the jumps, the player follows them.
 *
 * The footnote paragraph's anchors show as their mark characters in a word
 * processor, never the values. Reading a topic file back is ReadTopicFile
 * (TopicFile.h). */

/* Writes one topic as the RTF file named (a Windows path; an existing file is
 * replaced, through a temporary file). text is topic text (or any RTF or plain
 * text ReadTopicText takes), nsrPosition its NSR position. Gives 1, or 0 when
 * the file cannot be written (FormLastError is not set; nothing is left). */
QBY_API int32_t TopicEmitRtfFile(const char* text, const char* contextString, const char* title,
                                 const char* entryMacros, const char* keywords, const char* groupList,
                                 const char* fileName, int32_t nsrPosition);

/* Creates the placeholder file named (replacing one that is there) as a
 * document without topics and gives its handle (> 0), or 0 when it cannot be
 * created. The placeholders are kept with the handle and written into the
 * file, whole, by TopicCloseDummyFile. */
QBY_API int32_t TopicOpenDummyFile(const char* fileName);

/* Appends one placeholder topic to the open placeholder file. Gives 1, or 0
 * for an unknown handle. */
QBY_API int32_t TopicDummy(int32_t handle, const char* contextString, const char* title, const char* entryMacros,
                           const char* keywords, const char* groupList, const char* embeddedWindow,
                           int32_t nonScrolling);

/* Finishes the placeholder file (a file without placeholders is a valid RTF
 * document without topics) and releases the handle. Gives 1, or 0 for an
 * unknown handle or a failed write. */
QBY_API int32_t TopicCloseDummyFile(int32_t handle);

#ifdef __cplusplus
}
#endif
