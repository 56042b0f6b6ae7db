#pragma once
// Symbol fonts (\fcharset2): their bytes stand for the pictures the font
// draws, not for characters of a code page. For the two that documents use
// most, Symbol and Wingdings, each byte reads as the Unicode character of
// the picture, from the published mappings of those fonts (the Symbol
// font's is the vendor table the Unicode Consortium keeps; Wingdings' is the
// one Unicode took its Wingdings characters from).
#include <string_view>

struct SymbolFont;

// The table of a symbol font by its name (letter case and outer blanks
// ignored): Symbol or Wingdings; nothing for other fonts.
const SymbolFont* SymbolFontByName(std::string_view name);
// The character a byte of the font draws; 0 where the font draws nothing.
char32_t SymbolFontChar(const SymbolFont& font, unsigned char byte);
// The byte that draws the character in the font; -1 when none does.
int SymbolFontByte(const SymbolFont& font, char32_t character);
// True for the names of fonts that are symbol fonts whatever their table:
// those above and Webdings, Wingdings 2 and 3, Marlett, MT Extra.
bool IsSymbolFontName(std::string_view name);
