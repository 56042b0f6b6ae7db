/*
 * Turns the layout JSON that a player carries into plain records and answers lookups on them.
 * ParsePlayerLayout first checks the syntax, the root object, the format number and the forms
 * array; past that point a missing field becomes an empty text, a zero or a default, not a
 * failure. The lookups compare names without regard to case and return pointers into the vectors
 * they search, so such a pointer holds only while the layout stays where it is and its vectors are
 * unchanged.
 */
#include "PlayerLayout.h"

#include "platform/TextCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::string Text(const QJsonObject& o, const char* key) { return o.value(key).toString().toStdString(); }

std::vector<LayoutMenu> Menus(const QJsonArray& array)
{
    std::vector<LayoutMenu> menus;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        LayoutMenu m;
        m.name = Text(o, "name");
        // A missing index becomes -1 and not 0, because 0 is a real place in a control array.
        m.index = o.contains("index") ? o.value("index").toInt() : -1;
        m.caption = Text(o, "caption");
        m.shortcut = Text(o, "shortcut");
        // A missing or non-boolean "visible" counts as visible.
        m.visible = o.value("visible").toBool(true);
        // The recursion ends by itself: an item without "items" gives an empty array, and so an
        // empty list.
        m.items = Menus(o.value("items").toArray());
        menus.push_back(std::move(m));
    }
    return menus;
}

std::vector<LayoutControl> Controls(const QJsonArray& array)
{
    std::vector<LayoutControl> controls;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        LayoutControl c;
        c.name = Text(o, "name");
        c.index = o.contains("index") ? o.value("index").toInt() : -1;
        c.caption = Text(o, "caption");
        c.left = o.value("left").toInt();
        c.top = o.value("top").toInt();
        c.width = o.value("width").toInt();
        c.height = o.value("height").toInt();
        c.visible = o.value("visible").toBool(true);
        controls.push_back(std::move(c));
    }
    return controls;
}

}  // namespace

const LayoutForm* PlayerLayout::MainForm() const
{
    // Without a form of the startup name the first form stands in, so the result is null only for
    // a layout with no forms at all.
    for (const LayoutForm& f : forms)
        if (EqualsNoCase(f.name, startup))
            return &f;
    return forms.empty() ? nullptr : &forms.front();
}

const LayoutForm* PlayerLayout::OrderForm() const
{
    for (const LayoutForm& f : forms)
        if (FindControl(f.labels, "lblInstructions"))
            return &f;
    return nullptr;
}

std::optional<PlayerLayout> ParsePlayerLayout(const std::string& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // A missing "format" reads as 0 and is refused here too.
    if (root.value("format").toInt() != 1 || !root.value("forms").isArray())
        return std::nullopt;
    PlayerLayout layout;
    layout.project = Text(root, "project");
    layout.title = Text(root, "title");
    layout.startup = Text(root, "startup");
    layout.helpFile = Text(root, "helpFile");
    layout.orderInstructions = Text(root, "orderInstructions");
    for (const QJsonValue& v : root.value("forms").toArray()) {
        const QJsonObject o = v.toObject();
        LayoutForm f;
        f.name = Text(o, "name");
        f.file = Text(o, "file");
        f.caption = Text(o, "caption");
        f.width = o.value("width").toInt();
        f.height = o.value("height").toInt();
        f.menus = Menus(o.value("menus").toArray());
        f.buttons = Controls(o.value("buttons").toArray());
        f.labels = Controls(o.value("labels").toArray());
        // The first dialog with a help file that is not empty wins; later ones are passed over.
        // With "", "A.hlp" and "B.hlp" the form gets "A.hlp".
        for (const QJsonValue& d : o.value("dialogs").toArray())
            if (f.helpFile.empty())
                f.helpFile = Text(d.toObject(), "helpFile");
        layout.forms.push_back(std::move(f));
    }
    return layout;
}

const LayoutControl* FindControl(const std::vector<LayoutControl>& controls, const std::string& name)
{
    for (const LayoutControl& c : controls)
        if (EqualsNoCase(c.name, name))
            return &c;
    return nullptr;
}
