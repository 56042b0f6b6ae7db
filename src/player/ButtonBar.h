#pragma once
// The player's button bar: placing it at an edge of the main form and
// removing single buttons with the rest closing up. Every change is a
// property edit of the open main form file.
#include <array>
#include <cstdint>
#include <string>

// The bar order.
inline constexpr std::array<const char*, 9> kBarOrder = {"btnHome", "btnIndex", "btnFind",  "btnHistory",  "btnBack",
                                                         "btnPrev", "btnNext",  "btnOrder", "btnViewOrder"};

inline constexpr int kBottomBarTop = 6150;
inline constexpr int kLeftBarLeft = 30;
inline constexpr int kRightBarLeft = 8490;
inline constexpr int kVerticalBarFirstTop = 120;
inline constexpr int kVerticalBarPitch = 400;
inline constexpr int kHorizontalGap = 15;

// ButtonLocation values up to 1 (top, bottom) make a horizontal bar.
bool IsHorizontalBar(int buttonLocation);

// Places the nine buttons at the edge: 0 top (the template row as it is),
// 1 bottom, 2 left, 3 right; any other value changes nothing. Stops at the
// first edit that fails, raising its error.
void LayoutButtonBar(std::int32_t form, int buttonLocation);

// Hides the button and moves every button after it in bar order into its
// place: up by the pitch on a vertical bar, left by its width plus the gap on
// a horizontal one (buttonLocation says which, as IsHorizontalBar reads it).
// A value that cannot be read or is not a number raises, and the remaining
// buttons stay.
void RemoveBarButton(std::int32_t form, const std::string& button, int buttonLocation);

// A property value in twips as a 32-bit integer (optional blanks and sign,
// digits, a fraction rounded half to even). Raises 13 (not a number) or 6
// (overflow).
std::int32_t TwipsFromText(const std::string& text);
