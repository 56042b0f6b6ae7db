#pragma once
// Plain text as a document model: what a text that is not RTF becomes.
#include "rtf/RtfDocument.h"

#include <string_view>

// Each line (ended by CR LF, LF or CR) becomes one paragraph in the default
// format, its blanks and tabs kept; a text ending in a line break ends with an
// empty paragraph, and an empty text gives no paragraph. The text is UTF-8.
RtfDocument DocumentFromPlainText(std::string_view utf8);
