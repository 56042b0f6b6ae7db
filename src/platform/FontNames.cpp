/*
 * Turns a Windows font family name into a family list: the name as given, then the host family
 * whose table key equals its trimmed, upper-case form.
 */
#include "platform/FontNames.h"

#include "platform/TextCase.h"

namespace {

struct FontStandIn {
    const char* windowsFamily;  // upper case
    const char* hostFamily;
};

// MS Sans Serif is a bitmap font of Arial's proportions.
const FontStandIn kStandIns[] = {
    {"MS SANS SERIF", "Liberation Sans"},
    {"ARIAL", "Liberation Sans"},
    {"TIMES NEW ROMAN", "Liberation Serif"},
    {"COURIER NEW", "Liberation Mono"},
};

}  // namespace

QStringList HostFontFamilies(const std::string& windowsFamily)
{
    QStringList families{QString::fromStdString(windowsFamily)};
    // The keys are upper case, so a row with lower-case letters would never match.
    const std::string key = UpperCase(TrimBlanks(windowsFamily));
    for (const FontStandIn& s : kStandIns)
        if (key == s.windowsFamily)
            families << QString::fromLatin1(s.hostFamily);
    return families;
}
