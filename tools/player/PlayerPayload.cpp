/*
 * Packs a layout behind the bytes of a program, finds it again from the end of the file, and
 * prints it as readable text. AppendPayload writes the layout, its length and the closing mark;
 * PayloadOf and ReadPayloadFile undo that, the one on bytes in memory, the other on a file. Both
 * readers work backwards from the end, so they need to know nothing of the program in front. The
 * byte order and the trailer's size must stay the same in the writer and both readers.
 */
#include "PlayerPayload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// The array's size counts the terminating zero, which is not part of the mark: 9 - 1 = 8, so the
// trailer below is 8 + 8 = 16 bytes.
constexpr std::size_t kMagicLength = sizeof kPayloadMagic - 1;
constexpr std::size_t kTrailerLength = 8 + kMagicLength;

std::string Text(const QJsonValue& v) { return v.toString().toStdString(); }

std::string Hidden(const QJsonObject& o) { return o.value("visible").toBool(true) ? "" : "  [hidden]"; }

std::string Named(const QJsonObject& o)
{
    // A member of a control array is written with its index, such as "btnGo(2)"; a control without
    // an index gets its bare name.
    std::string name = Text(o.value("name"));
    if (o.contains("index"))
        name += "(" + std::to_string(o.value("index").toInt()) + ")";
    return name;
}

void DescribeMenus(const QJsonArray& menus, int depth, std::string& out)
{
    for (const QJsonValue& v : menus) {
        const QJsonObject m = v.toObject();
        // Two blanks for each level: DescribeLayout starts at depth 2, so top menus stand at
        // column 4 and their items at column 6.
        out += std::string(2 * depth, ' ');
        const std::string caption = Text(m.value("caption"));
        out += caption == "-" ? "----" : "\"" + caption + "\"";
        out += " (" + Named(m) + ")";
        if (!Text(m.value("shortcut")).empty())
            out += "  " + Text(m.value("shortcut"));
        out += Hidden(m) + "\n";
        DescribeMenus(m.value("items").toArray(), depth + 1, out);
    }
}

std::string Box(const QJsonObject& o)
{
    return "Left " + std::to_string(o.value("left").toInt()) + ", Top " + std::to_string(o.value("top").toInt()) + ", " +
           std::to_string(o.value("width").toInt()) + " x " + std::to_string(o.value("height").toInt());
}

// Each line of a text, indented.
std::string Indented(const std::string& text, const std::string& indent)
{
    std::string out = indent;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The CR of a CR LF pair is dropped and the LF after it breaks the line, so the pair does
        // not count as two breaks. A CR on its own still starts a new indented line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += c;
        if ((c == '\n' || c == '\r') && i + 1 < text.size())
            out += indent;
    }
    if (out.empty() || out.back() != '\n')
        out += '\n';
    return out;
}

}  // namespace

std::string AppendPayload(std::string programBytes, const std::string& layout)
{
    std::string out = std::move(programBytes);
    out.reserve(out.size() + layout.size() + 8 + kMagicLength);
    out += layout;
    const std::uint64_t length = layout.size();
    // The lowest byte goes first: a length of 300 (0x012C) is written as 2C 01 and six zero bytes.
    for (int k = 0; k < 8; ++k)
        out += static_cast<char>((length >> (8 * k)) & 0xFF);
    out.append(kPayloadMagic, kMagicLength);
    return out;
}

std::optional<std::string> PayloadOf(const std::string& bytes)
{
    // The size is tested first, since the subtraction in the second test would wrap round on a
    // shorter text.
    if (bytes.size() < kTrailerLength || bytes.compare(bytes.size() - kMagicLength, kMagicLength, kPayloadMagic) != 0)
        return std::nullopt;
    std::uint64_t length = 0;
    // The offset of the length field, which is also the number of bytes in front of the trailer.
    const std::size_t at = bytes.size() - kTrailerLength;
    for (int k = 7; k >= 0; --k)
        length = (length << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    // A layout cannot be longer than what precedes the trailer. With 100 bytes in all, at is 84,
    // and a stored length of 90 would make at - length wrap round.
    if (length > at)
        return std::nullopt;
    return bytes.substr(at - length, length);
}

std::optional<std::string> ReadPayloadFile(const std::string& hostPath)
{
    // Reads only the trailer and then the layout, so the program in front is never loaded.
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // This also catches a failed tellg, which gives -1.
    if (size < static_cast<std::streamoff>(kTrailerLength))
        return std::nullopt;
    std::string trailer(kTrailerLength, '\0');
    in.seekg(size - static_cast<std::streamoff>(kTrailerLength));
    in.read(trailer.data(), static_cast<std::streamsize>(kTrailerLength));
    if (!in || trailer.compare(8, kMagicLength, kPayloadMagic) != 0)
        return std::nullopt;
    std::uint64_t length = 0;
    for (int k = 7; k >= 0; --k)
        length = (length << 8) | static_cast<unsigned char>(trailer[static_cast<std::size_t>(k)]);
    // The size is at least 16 here, so the subtraction cannot wrap. The test also comes before the
    // allocation below, which a wild length would otherwise make huge.
    if (length > static_cast<std::uint64_t>(size) - kTrailerLength)
        return std::nullopt;
    std::string layout(length, '\0');
    in.seekg(size - static_cast<std::streamoff>(kTrailerLength) - static_cast<std::streamoff>(length));
    in.read(layout.data(), static_cast<std::streamsize>(length));
    if (!in)
        return std::nullopt;
    return layout;
}

std::optional<std::string> DescribeLayout(const std::string& layout, const std::string& title)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(layout), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    std::string out = "Title player \"" + Text(root.value("title")) + "\" (project " + Text(root.value("project")) + ")\n";
    out += "Title: " + (title.empty() ? std::string("(none given)") : title) + "\n";
    const std::string help = Text(root.value("helpFile"));
    out += "Help file: " + (help.empty() ? std::string("(none)") : help) + "\n";
    for (const QJsonValue& fv : root.value("forms").toArray()) {
        const QJsonObject form = fv.toObject();
        out += "\nForm " + Text(form.value("name")) + " (" + Text(form.value("file")) + ") \"" + Text(form.value("caption")) + "\", " +
               std::to_string(form.value("width").toInt()) + " x " + std::to_string(form.value("height").toInt()) + "\n";
        const QJsonArray menus = form.value("menus").toArray();
        if (!menus.isEmpty()) {
            out += "  Menus:\n";
            DescribeMenus(menus, 2, out);
        }
        const QJsonArray buttons = form.value("buttons").toArray();
        if (!buttons.isEmpty()) {
            out += "  Buttons:\n";
            for (const QJsonValue& bv : buttons) {
                const QJsonObject b = bv.toObject();
                out += "    " + Named(b) + " \"" + Text(b.value("caption")) + "\" " + Box(b) + Hidden(b) + "\n";
            }
        }
        for (const QJsonValue& dv : form.value("dialogs").toArray()) {
            const QJsonObject d = dv.toObject();
            const std::string file = Text(d.value("helpFile"));
            out += "  Dialog " + Named(d) + ": help file " + (file.empty() ? std::string("(none)") : file) + "\n";
        }
    }
    // The section is there whenever the key is, even when its text is empty.
    if (root.contains("orderInstructions")) {
        out += "\nOrder instructions:\n";
        out += Indented(Text(root.value("orderInstructions")), "  ");
    }
    return out;
}
