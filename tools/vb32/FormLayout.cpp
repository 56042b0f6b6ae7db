/*
 * Checks a form file and turns checked forms into the layout's JSON. CheckForm comes first: it
 * parses the bytes, tests the property values and loads the referenced side files into a
 * CheckedForm. CompileLayout then walks the forms and has FormObject describe each one, reading
 * properties through Value and its wrappers Caption, Number and Flag. Form text stays in the ANSI
 * code page inside the document and is converted to UTF-8 on its way into the JSON or a finding.
 */
#include "FormLayout.h"

#include "platform/CodePage.h"
#include "platform/TextCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

bool Is(const FormBlock& b, const char* className) { return UpperCase(b.className) == UpperCase(className); }

// QString::fromStdString expects UTF-8, so ANSI bytes are converted first. Text that is already
// UTF-8, such as fileName or the project's title, must not come through here or it would be
// converted twice.
QString Q(const std::string& ansi) { return QString::fromStdString(Utf8FromAnsi(ansi)); }

// The value of a block's property, decoded: a string without its quotes, a
// side-file text record as its text, anything else as written.
std::optional<std::string> Value(const CheckedForm& form, int block, const char* property)
{
    const std::optional<FormPropertyLine> line = FindFormProperty(form.doc, block, property);
    if (!line)
        return std::nullopt;
    if (const std::optional<std::string> text = UnquoteFormString(line->value))
        return text;
    if (const std::optional<SideFileReference> ref = ParseSideFileReference(line->value); ref && ref->isText) {
        const auto side = form.sideFiles.find(UpperCase(ref->fileName));
        if (side != form.sideFiles.end())
            if (std::optional<std::string> text = ReadSideRecord(side->second, ref->offset))
                return text;
        return std::string();
    }
    return line->value;
}

QString Caption(const CheckedForm& form, int block) { return Q(Value(form, block, "Caption").value_or("")); }

// The leading number of a value ("-1  'True" -> -1); the fallback for a
// value that is no number or lies outside the range of int.
int Number(const CheckedForm& form, int block, const char* property, int fallback)
{
    const std::optional<std::string> v = Value(form, block, property);
    if (!v)
        return fallback;
    try {
        const double d = std::stod(*v);
        // The cast below drops the fraction, so the bounds lie one beyond int: 2147483647.5 passes
        // and becomes 2147483647, while 2147483648 gives the fallback. The test is negated so that
        // NaN, which stod accepts and which fails every comparison, is refused too.
        if (!(d > double(std::numeric_limits<int>::min()) - 1 && d < double(std::numeric_limits<int>::max()) + 1))
            return fallback;
        return static_cast<int>(d);
    } catch (const std::exception&) {
        return fallback;
    }
}

bool Flag(const CheckedForm& form, int block, const char* property, bool fallback)
{
    // Whole numbers other than 0 count as true, so both -1 and 1 do. The default travels as -1 or
    // 0, and a value without a leading number, such as the bare word True, gives the default.
    return Number(form, block, property, fallback ? -1 : 0) != 0;
}

void AddIndex(const CheckedForm& form, int block, QJsonObject& o)
{
    // The key is left out for a block without Index, so a reader can tell element 0 of a control
    // array from a control that has no index.
    if (FindFormProperty(form.doc, block, "Index"))
        o["index"] = Number(form, block, "Index", 0);
}

QJsonObject Control(const CheckedForm& form, int block)
{
    QJsonObject o;
    o["name"] = Q(form.doc.blocks[static_cast<std::size_t>(block)].name);
    AddIndex(form, block, o);
    o["caption"] = Caption(form, block);
    o["left"] = Number(form, block, "Left", 0);
    o["top"] = Number(form, block, "Top", 0);
    o["width"] = Number(form, block, "Width", 0);
    o["height"] = Number(form, block, "Height", 0);
    o["visible"] = Flag(form, block, "Visible", true);
    return o;
}

// Gathers the menus directly below the given block, in file order, and calls itself to fill items
// with those one level down. A menu with no submenu gets an empty array.
QJsonArray Menus(const CheckedForm& form, int parent)
{
    QJsonArray menus;
    for (std::size_t i = 0; i < form.doc.blocks.size(); ++i) {
        const FormBlock& b = form.doc.blocks[i];
        if (b.parent != parent || !Is(b, "VB.Menu"))
            continue;
        const int block = static_cast<int>(i);
        QJsonObject m;
        m["name"] = Q(b.name);
        AddIndex(form, block, m);
        m["caption"] = Caption(form, block);
        m["shortcut"] = Q(Value(form, block, "Shortcut").value_or(""));
        m["visible"] = Flag(form, block, "Visible", true);
        m["items"] = Menus(form, block);
        menus.append(m);
    }
    return menus;
}

QJsonObject FormObject(const CheckedForm& form)
{
    QJsonObject o;
    o["name"] = Q(form.doc.blocks[0].name);
    o["file"] = QString::fromStdString(form.fileName);
    o["class"] = Q(form.doc.blocks[0].className);
    o["caption"] = Caption(form, 0);
    o["width"] = Number(form, 0, "ClientWidth", 0);
    o["height"] = Number(form, 0, "ClientHeight", 0);
    o["menus"] = Menus(form, 0);
    QJsonArray buttons;
    QJsonArray labels;
    QJsonArray dialogs;
    // This pass takes the blocks after the form whatever their parent, so a button inside another
    // container lands in the same flat list. Menus keep their nesting through the call above.
    for (std::size_t i = 1; i < form.doc.blocks.size(); ++i) {
        const FormBlock& b = form.doc.blocks[i];
        const int block = static_cast<int>(i);
        if (Is(b, "VB.CommandButton"))
            buttons.append(Control(form, block));
        else if (Is(b, "VB.Label"))
            labels.append(Control(form, block));
        else if (Is(b, "MSComDlg.CommonDialog")) {
            QJsonObject d;
            d["name"] = Q(b.name);
            d["class"] = Q(b.className);
            d["helpFile"] = Q(Value(form, block, "HelpFile").value_or(""));
            dialogs.append(d);
        }
    }
    o["buttons"] = buttons;
    o["labels"] = labels;
    o["dialogs"] = dialogs;
    return o;
}

void CheckValues(const std::string& fileName, const FormDocument& doc, std::vector<Finding>& findings)
{
    for (std::size_t n = 0; n < doc.codeStart; ++n) {
        const FormLine& line = doc.lines[n];
        if (line.kind != FormLineKind::Property)
            continue;
        const std::size_t eq = line.text.find('=');
        const std::string value = TrimBlanks(line.text.substr(eq + 1));
        if (!IsFormLiteral(value))
        {
            const std::string name = TrimBlanks(line.text.substr(0, eq));
            findings.push_back({fileName, n + 1, "invalid property value: " + Utf8FromAnsi(name) + " = " + Utf8FromAnsi(value)});
        }
    }
}

}  // namespace

std::optional<CheckedForm> CheckForm(const std::string& fileName, const std::string& bytes, const SideFileReader& readSide,
                                     std::vector<Finding>& findings)
{
    FormParseError error;
    std::optional<FormDocument> doc = ParseFormFile(bytes, &error);
    if (!doc) {
        findings.push_back({fileName, error.line, Utf8FromAnsi(error.message)});
        return std::nullopt;
    }
    // The caller passes one vector for the whole project, so earlier findings may already be in
    // it; comparing sizes tells whether this form added any.
    const std::size_t before = findings.size();
    CheckValues(fileName, *doc, findings);
    CheckedForm form;
    form.fileName = fileName;
    for (std::size_t n = 0; n < doc->codeStart; ++n) {
        const FormLine& line = doc->lines[n];
        if (line.kind != FormLineKind::Property)
            continue;
        const std::size_t eq = line.text.find('=');
        const std::string value = TrimBlanks(line.text.substr(eq + 1));
        const std::optional<SideFileReference> ref = ParseSideFileReference(value);
        if (!ref)
            continue;
        const std::string key = UpperCase(ref->fileName);
        // A side file is read once and kept under its upper-case name, so Shop.frx and SHOP.FRX
        // share an entry. A missing one is not stored, so each line that names it gets its own
        // finding.
        if (!form.sideFiles.count(key)) {
            std::optional<std::string> side = readSide(Utf8FromAnsi(ref->fileName));
            if (!side) {
                findings.push_back({fileName, n + 1, "side file not found: " + Utf8FromAnsi(ref->fileName)});
                continue;
            }
            form.sideFiles[key] = std::move(*side);
        }
        if (ref->isText && !ReadSideRecord(form.sideFiles[key], ref->offset))
            findings.push_back({fileName, n + 1, "no text record at " + Utf8FromAnsi(value)});
    }
    if (findings.size() != before)
        return std::nullopt;
    form.doc = std::move(*doc);
    return form;
}

std::string CompileLayout(const PlayerProject& project, const std::vector<CheckedForm>& forms)
{
    QJsonObject root;
    root["format"] = 1;
    root["project"] = QString::fromStdString(project.name);
    root["title"] = QString::fromStdString(project.title);
    root["startup"] = QString::fromStdString(project.startup);
    QJsonArray formArray;
    QString helpFile;
    std::optional<QString> instructions;
    for (const CheckedForm& form : forms) {
        const QJsonObject o = FormObject(form);
        // The first non-empty HelpFile wins, in form order and then dialog order; with none the
        // layout gets an empty string.
        for (const QJsonValue& d : o.value("dialogs").toArray())
            if (helpFile.isEmpty())
                helpFile = d.toObject().value("helpFile").toString();
        // The first form with this label decides, even when its caption is empty, because the
        // optional is set then too. Without such a label orderInstructions is left out below.
        if (!instructions) {
            const int label = FindFormBlock(form.doc, "VB.Label", "lblInstructions");
            if (label >= 0)
                instructions = Caption(form, label);
        }
        formArray.append(o);
    }
    root["helpFile"] = helpFile;
    if (instructions)
        root["orderInstructions"] = *instructions;
    root["forms"] = formArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}
