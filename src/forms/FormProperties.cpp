/*
 * Answers questions about the designer's properties by searching two constant name tables,
 * ignoring letter case. FormValueAsWritten looks up the last part of a dotted name among the
 * booleans and adds the matching comment to a bare 0 or -1. IsDesignerProperty first tests the
 * class and then looks up the whole property name. The two functions share only the Holds search
 * and keep no state, so they can be called in any order.
 */
#include "forms/FormProperties.h"

#include "platform/TextCase.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// The boolean properties of the designer's own controls (and of the Font
// group: Underline, Italic, Strikethrough), as it writes them with a comment.
constexpr std::string_view kBooleans[] = {
    "AutoRedraw", "AutoShowChildren", "AutoSize", "Cancel", "CausesValidation", "Checked", "ClipControls",
    "ControlBox", "Default", "Enabled", "FontTransparent", "HasDC", "HideSelection", "IntegralHeight",
    "Italic", "KeyPreview", "Locked", "MaxButton", "MDIChild", "MinButton", "Moveable", "MultiLine",
    "NegotiateMenus", "NegotiateToolbars", "ShowInTaskbar", "Sorted", "Stretch", "Strikethrough", "TabStop",
    "Underline", "UseMaskColor", "Visible", "WhatsThisButton", "WhatsThisHelp", "WindowList", "WordWrap",
};

// Every property line the designer writes for its own controls.
constexpr std::string_view kDesignerProperties[] = {
    "Alignment", "Appearance", "Archive", "AutoRedraw", "AutoShowChildren", "AutoSize", "BackColor",
    "BackStyle", "BorderColor", "BorderStyle", "BorderWidth", "Cancel", "Caption", "CausesValidation",
    "Checked", "ClientHeight", "ClientLeft", "ClientTop", "ClientWidth", "ClipControls", "Columns",
    "ControlBox", "DataField", "DataMember", "DataSource", "Default", "DisabledPicture", "DownPicture",
    "DragIcon", "DragMode", "DrawMode", "DrawStyle", "DrawWidth", "Enabled", "FillColor", "FillStyle",
    "Font", "FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru", "FontTransparent",
    "FontUnderline", "ForeColor", "HasDC", "Height", "HelpContextID", "Hidden", "HideSelection", "Icon",
    "Index", "IntegralHeight", "Interval", "ItemData", "KeyPreview", "LargeChange", "Left", "LinkItem",
    "LinkMode", "LinkTimeout", "LinkTopic", "List", "Locked", "MaskColor", "Max", "MaxButton", "MaxLength",
    "MDIChild", "Min", "MinButton", "MouseIcon", "MousePointer", "Moveable", "MultiLine", "MultiSelect",
    "NegotiateMenus", "NegotiatePosition", "NegotiateToolbars", "Normal", "OLEDragMode", "OLEDropMode",
    "Palette", "PaletteMode", "PasswordChar", "Pattern", "Picture", "ReadOnly", "RightToLeft", "ScaleHeight",
    "ScaleLeft", "ScaleMode", "ScaleTop", "ScaleWidth", "ScrollBars", "Shape", "Shortcut", "ShowInTaskbar",
    "SmallChange", "Sorted", "StartUpPosition", "Stretch", "Style", "System", "TabIndex", "TabStop", "Tag",
    "Text", "ToolTipText", "Top", "UseMaskColor", "Value", "Visible", "WhatsThisButton", "WhatsThisHelp",
    "WhatsThisHelpID", "Width", "WindowList", "WindowState", "WordWrap", "X1", "X2", "Y1", "Y2",
};

// N is deduced from the array, so a table can grow without a count to update. The search is linear
// and does not rely on the order of the names.
template <std::size_t N>
bool Holds(const std::string_view (&names)[N], std::string_view name)
{
    return std::any_of(std::begin(names), std::end(names), [&](std::string_view n) { return EqualsNoCase(n, name); });
}

// The designer's own classes: "VB.Label", or a class without a library as
// version 2 forms write them ("Label").
bool IsDesignerClass(const std::string& className)
{
    // The dot is part of the comparison: "VB.Label" is cut to "VB." and matches, while "VBX.Label"
    // is cut to "VBX." and does not.
    const std::size_t dot = className.find('.');
    return dot == std::string::npos || EqualsNoCase(std::string_view(className).substr(0, dot + 1), "VB.");
}

}  // namespace

std::string FormValueAsWritten(const std::string& property, const std::string& value)
{
    // Only the part after the last dot is looked up, so "Font.Italic" is tested as "Italic". An
    // index stays in the name and then matches no table entry.
    const std::size_t dot = property.rfind('.');
    const std::string_view last = dot == std::string::npos ? std::string_view(property) : std::string_view(property).substr(dot + 1);
    if (!Holds(kBooleans, last))
        return value;
    // The match is exact, so a value that already carries its comment passes through unchanged and
    // a second call adds nothing. The differing blanks start both comments in the same column: "0"
    // plus three, "-1" plus two.
    if (value == "0")
        return "0   'False";
    if (value == "-1")
        return "-1  'True";
    return value;
}

bool IsDesignerProperty(const std::string& className, const std::string& property)
{
    // Unlike in FormValueAsWritten, the property is not cut at a dot: "Font" is found, "Font.Size"
    // is not.
    return IsDesignerClass(className) && Holds(kDesignerProperties, property);
}
