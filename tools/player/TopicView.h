#pragma once
// Showing topic text: RTF into a QTextDocument with its jumps made links.
// A jump is hot text (one or more runs in a row with a single or double
// underline) followed at once by hidden text (the context string jumped to),
// as the title compiler reads them; the compiler numbers a topic's jumps in
// text order from 1, the non-scrolling region first, and stores the known
// ones (Jumps table).
#include <map>
#include <string>

class QTextDocument;

// Fills the document with the RTF text. Each jump takes the next number
// after seq; one that targets holds becomes a link whose anchor is "jump:n".
void LoadTopicDocument(const std::string& rtf, const std::map<int, std::string>& targets, int& seq, QTextDocument& document);

// Shows the document's text at factor times the sizes it was loaded with
// (1: as written). The sizes as loaded are kept in the document, so that
// zooming in and out again gives the same text back.
void ZoomTopicDocument(QTextDocument& document, double factor);
