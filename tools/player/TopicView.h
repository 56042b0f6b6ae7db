#pragma once
// Showing topic text: RTF into a QTextDocument with its jumps made links.
// A jump is a run with an underline followed at once by a hidden run, whose
// text is the context string jumped to (a leading "%" or "*", and a window
// or file after ">" or "@", are not part of it).
#include <string>
#include <vector>

class QTextDocument;

// Fills the document with the RTF text and gives the context strings of its
// jumps: the anchor of the n-th jump is "jump:n".
std::vector<std::string> LoadTopicDocument(const std::string& rtf, QTextDocument& document);

// The baggage file that an embedded-window string names
// ("{ewl PXIMG,PXIMAGE, !ITEM1.BMP}" gives "ITEM1.BMP"), or "".
std::string EmbeddedPictureName(const std::string& embeddedWindow);
