#pragma once
// Every message text the programs can show, read from their sources: each
// call that shows a message (MsgBox, a title name refusal, the player's fatal
// start-up messages) with its text and caption. Literal parts are taken as
// written, named constants by their value, and everything computed (a path, a
// reason) as a long sample path, so each text is at least as long as the
// program makes it in normal use. Header only; Qt Core.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

struct MessageText {
    QString text;
    QString caption;
    bool yesNo = false;
    bool icon = false;
    QString where;  // file:line
};

namespace message_texts {

// What a computed part of a message stands for: a path as long as a title's
// paths usually get, and a reason.
inline const QString kSample = "E:\\Titles\\Spring Catalog 2026\\Garden Furniture Player\\Garden Furniture.VBP";

// The body of a string literal starting at text[i] ('"'), unescaped; i moves past it.
inline QString ReadLiteral(const QString& text, qsizetype& i)
{
    QString out;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const QChar c = text[++i];
            out += c == 'n' ? QChar('\n') : c == 'r' ? QChar('\r') : c == 't' ? QChar('\t') : c;
        } else {
            out += text[i];
        }
    }
    ++i;
    return out;
}

// The arguments of a call whose opening bracket is at text[i], split at the
// top-level commas, raw; i moves past the closing bracket.
inline QStringList ReadArguments(const QString& text, qsizetype& i)
{
    QStringList args{QString()};
    int depth = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '"') {
            const qsizetype start = i;
            ReadLiteral(text, i);
            args.back() += text.mid(start, i - start);
            --i;
            continue;
        }
        if (c == '\'') {  // a character literal, such as '"'
            const qsizetype end = text.indexOf('\'', i + (text.mid(i + 1, 1) == "\\" ? 3 : 2));
            args.back() += text.mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '(' || c == '{' || c == '[') {
            if (depth++ == 0)
                continue;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) {
                ++i;
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args << QString();
            continue;
        }
        args.back() += c;
    }
    return args;
}

// The value of an argument: its parts joined by "+", each part the literals
// it holds, else a named constant's value, else the sample. Sets literal when
// some part was a literal or constant.
inline QString ValueOf(const QString& arg, const QMap<QString, QString>& constants, bool& literal)
{
    QString out;
    literal = false;
    // Split at top-level "+" signs outside literals.
    QStringList parts{QString()};
    int depth = 0;
    for (qsizetype i = 0; i < arg.size(); ++i) {
        const QChar c = arg[i];
        if (c == '"') {
            const qsizetype start = i;
            ReadLiteral(arg, i);
            parts.back() += arg.mid(start, i - start);
            --i;
            continue;
        }
        if (c == '(' || c == '{')
            ++depth;
        else if (c == ')' || c == '}')
            --depth;
        if (c == '+' && depth == 0) {
            parts << QString();
            continue;
        }
        parts.back() += c;
    }
    for (const QString& part : parts) {
        QString literals;
        bool any = false;
        for (qsizetype i = 0; i < part.size(); ++i)
            if (part[i] == '"') {
                literals += ReadLiteral(part, i);
                any = true;
                --i;
            }
        const QString name = part.trimmed();
        if (any) {
            out += literals;
            literal = true;
        } else if (constants.contains(name)) {
            out += constants[name];
            literal = true;
        } else if (!name.isEmpty()) {
            out += kSample;
        }
    }
    return out;
}

// A message held in a local variable: what the lines before the call
// assign and append to it ("text = ...; text += ...;"), joined with "+".
inline QString ResolveVariable(const QString& arg, const QString& before)
{
    static const QRegularExpression identifier(R"(^\w+$)");
    const QString name = arg.trimmed();
    if (!identifier.match(name).hasMatch())
        return arg;
    const QString recent = before.right(3000);
    const QRegularExpression assignment("\\b" + name + "\\s*(\\+?=)(?!=)\\s*");
    QString expression;
    for (auto m = assignment.globalMatch(recent); m.hasNext();) {
        const auto match = m.next();
        const qsizetype end = recent.indexOf(';', match.capturedEnd());
        const QString value = recent.mid(match.capturedEnd(), end - match.capturedEnd());
        expression = match.captured(1) == "=" ? value : expression + " + " + value;
    }
    return expression.isEmpty() ? arg : expression;
}

}  // namespace message_texts

// The messages shown by the programs whose sources lie under the given
// folders (the source tree's src/ and tools/), one entry per distinct text
// and caption.
inline std::vector<MessageText> ReadMessageTexts(const QStringList& folders)
{
    using namespace message_texts;
    QMap<QString, QString> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                files[path] = QString::fromUtf8(f.readAll());
        }
    }
    // Named texts: inline constexpr const char* kName = "..." "...";
    QMap<QString, QString> constants;
    static const QRegularExpression constant(R"(constexpr\s+const\s+char\s*\*\s*(\w+)\s*=\s*)");
    for (const QString& text : files) {
        for (auto m = constant.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            qsizetype i = match.capturedEnd();
            QString value;
            while (i < text.size() && text[i] != ';') {
                if (text[i] == '"')
                    value += ReadLiteral(text, i);
                else
                    ++i;
            }
            constants[match.captured(1)] = value;
        }
    }
    // The calls that show a message: the text first, the caption second.
    static const QRegularExpression call(R"((?<![\w.>:])(MsgBox\s*\(|Refusal\s*\{|fail\s*\())");
    std::vector<MessageText> out;
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        const QString& text = f.value();
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            qsizetype i = match.capturedEnd() - 1;
            const QStringList args = ReadArguments(text, i);
            bool literalText = false, literalCaption = false;
            MessageText message;
            const QString before = text.left(match.capturedStart());
            message.text = ValueOf(ResolveVariable(args.value(0), before), constants, literalText);
            if (!literalText)
                continue;  // a declaration, or a text made elsewhere
            const QString caption = args.value(1).trimmed();
            message.caption = caption.isEmpty() ? QString("Catalog Wizard")
                                                : ValueOf(ResolveVariable(caption, before), constants, literalCaption);
            if (!caption.isEmpty() && !literalCaption)
                message.caption = "Catalog Wizard";
            const QString all = args.join(',');
            message.yesNo = all.contains("YesNo");
            message.icon = all.contains("MsgIcon::") && !all.contains("MsgIcon::None");
            message.where = QDir(folders.value(0) + "/..").relativeFilePath(f.key()) + ":" +
                            QString::number(text.left(match.capturedStart()).count('\n') + 1);
            bool seen = false;
            for (const MessageText& m2 : out)
                seen = seen || (m2.text == message.text && m2.caption == message.caption);
            if (!seen)
                out.push_back(message);
        }
    }
    return out;
}
