/*
 * Places the bar's buttons and closes gaps by editing twip values held as text in an open form.
 * LayoutButtonBar writes absolute positions, while RemoveBarButton reads each current position
 * back through TwipsFromText and writes a shifted one, so a layout has to come before the
 * removals. Shifts add up over successive removals, and nothing is rolled back when an edit raises
 * midway.
 */
#include "player/ButtonBar.h"

#include "player/FormEdits.h"
#include "player/PlayerTemplate.h"
#include "platform/RuntimeError.h"
#include "settings/WizardSettings.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace {

// The order in which placement edits the buttons (Next before Prev).
constexpr std::array<const char*, 9> kPlacementOrder = {"btnHome", "btnIndex", "btnFind",  "btnHistory",  "btnBack",
                                                        "btnNext", "btnPrev",  "btnOrder", "btnViewOrder"};

void SetTwips(std::int32_t form, const std::string& button, const char* property, long long value)
{
    SetFormProperty(form, kButtonClass, button, property, std::to_string(value));
}

std::int32_t GetTwips(std::int32_t form, const std::string& button, const char* property)
{
    return TwipsFromText(GetFormProperty(form, kButtonClass, button, property));
}

}  // namespace

// Negative values count as horizontal too, though LayoutButtonBar moves nothing for them.
bool IsHorizontalBar(int buttonLocation) { return buttonLocation <= 1; }

std::int32_t TwipsFromText(const std::string& text)
{
    std::size_t i = 0;
    auto blank = [&](std::size_t k) { return k < text.size() && (text[k] == ' ' || text[k] == '\t'); };
    while (blank(i))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits;
    std::string fraction;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        digits += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            fraction += text[i++];
    }
    while (blank(i))
        ++i;
    // Anything left after the trailing blanks, such as a unit or an exponent, makes the whole text
    // a mismatch; "5." and ".5" pass.
    if ((digits.empty() && fraction.empty()) || i != text.size())
        throw RuntimeError(ErrTypeMismatch, "Type mismatch: \"" + text + "\" is not a number");
    // Leading zeros count towards the 12 digits; the exact 32-bit range is checked after rounding.
    if (digits.size() > 12)
        throw RuntimeError(ErrOverflow, "Overflow: " + text);
    const double value = std::stod((digits.empty() ? "0" : digits) + "." + (fraction.empty() ? "0" : fraction));
    // So "2.5" gives 2 and "3.5" gives 4; the sign is put back afterwards, and "-2.5" gives -2.
    double rounded = std::nearbyint(value);  // the default rounding mode goes half to even
    if (negative)
        rounded = -rounded;
    if (rounded > std::numeric_limits<std::int32_t>::max() || rounded < std::numeric_limits<std::int32_t>::min())
        throw RuntimeError(ErrOverflow, "Overflow: " + text);
    return static_cast<std::int32_t>(rounded);
}

void LayoutButtonBar(std::int32_t form, int buttonLocation)
{
    switch (buttonLocation) {
    case 1:
        for (const char* button : kPlacementOrder)
            SetTwips(form, button, "Top", kBottomBarTop);
        break;
    case 2:
    case 3: {
        const int left = buttonLocation == 2 ? kLeftBarLeft : kRightBarLeft;
        for (const char* button : kPlacementOrder)
            SetTwips(form, button, "Left", left);
        // Tops follow kBarOrder, not the edit order: btnPrev at place 5 gets 120 + 5 * 400 = 2120,
        // btnNext 2520.
        for (std::size_t place = 0; place < kBarOrder.size(); ++place)
            SetTwips(form, kBarOrder[place], "Top", kVerticalBarFirstTop + kVerticalBarPitch * static_cast<long long>(place));
        break;
    }
    default:
        break;  // top: the template row stays; other values change nothing
    }
}

void RemoveBarButton(std::int32_t form, const std::string& button, int buttonLocation)
{
    const bool horizontal = IsHorizontalBar(buttonLocation);
    SetFormProperty(form, kButtonClass, button, "Visible", "0");
    long long width = 0;
    if (horizontal)
        width = GetTwips(form, button, "Width");
    // A name outside kBarOrder leaves this at the array's size, so no button moves.
    std::size_t first = kBarOrder.size();
    for (std::size_t i = 0; i < kBarOrder.size(); ++i) {
        if (button == kBarOrder[i]) {
            first = i + 1;
            break;
        }
    }
    for (std::size_t i = first; i < kBarOrder.size(); ++i) {
        // With a width of 900, a button at Left 2000 goes to 2000 - 915 = 1085. On a freshly laid
        // out vertical bar, removing btnFind takes btnHistory from 1320 to 920.
        if (horizontal)
            SetTwips(form, kBarOrder[i], "Left", GetTwips(form, kBarOrder[i], "Left") - (width + kHorizontalGap));
        else
            SetTwips(form, kBarOrder[i], "Top", GetTwips(form, kBarOrder[i], "Top") - kVerticalBarPitch);
    }
}
