#pragma once
// Text from outside (names in a project, lines of a log) made safe to show on
// a terminal or in a message: control characters and the characters that
// reorder text appear as escapes instead of acting.
#include <string>
#include <string_view>

// The UTF-8 text with every C0 control but tab (and, with keepLineBreaks,
// line feed and carriage return) and DEL as "\xHH", the C1 controls and the
// bidirectional embeddings, overrides and isolates as "\uHHHH", and a byte
// that is no UTF-8 as "\xHH". An escape sequence ("\x1B[2J") thus shows as
// text and clears nothing.
std::string ShownText(std::string_view text, bool keepLineBreaks = false);
