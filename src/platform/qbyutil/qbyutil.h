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

#ifdef __cplusplus
}
#endif
