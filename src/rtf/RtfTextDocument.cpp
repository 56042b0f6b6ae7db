#include "rtf/RtfTextDocument.h"

#include "platform/CodePage.h"
#include "platform/FontNames.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#include <cmath>

namespace {

static_assert(kKeepNextBlockProperty > QTextFormat::UserProperty);

bool IsUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8()
        == QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString BoxText(std::string_view utf8)
{
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    s.replace(QChar('\n'), QChar(QChar::LineSeparator));
    return s;
}

QTextCharFormat CharFormatOf(const RtfCharFormat& f, const std::string& defaultFamily)
{
    QTextCharFormat c;
    c.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
    c.setFontItalic(f.Italic);
    c.setFontStrikeOut(f.Strike);
    c.setFontUnderline(f.Underline != RtfUnderline::None);
    if (f.Underline == RtfUnderline::Dotted)
        c.setUnderlineStyle(QTextCharFormat::DotLine);
    c.setVerticalAlignment(f.VerticalAlign == RtfVerticalAlign::Super ? QTextCharFormat::AlignSuperScript
                           : f.VerticalAlign == RtfVerticalAlign::Sub ? QTextCharFormat::AlignSubScript
                                                                      : QTextCharFormat::AlignNormal);
    const std::string& family = f.FontFamily.empty() ? defaultFamily : f.FontFamily;
    if (!family.empty()) {
        const QString name = QString::fromStdString(family);
        // The Windows name first, then the family that stands in for it here.
        c.setFontFamilies(HostFontFamilies(family));
        // The same family as one name too: the document's table of formats
        // hashes a name but not a list, and would compare every format of
        // another font in turn, so a document of many fonts filled slowly.
        c.setProperty(QTextFormat::FontFamily, name);
    }
    c.setFontPointSize(f.HalfPoints / 2.0);
    if (f.Color)
        c.setForeground(QColor(f.Color->Red, f.Color->Green, f.Color->Blue));
    return c;
}

QTextBlockFormat BlockFormatOf(const RtfParagraphFormat& p)
{
    QTextBlockFormat b;
    switch (p.Alignment) {
    case RtfAlignment::Left: b.setAlignment(Qt::AlignLeft); break;
    case RtfAlignment::Center: b.setAlignment(Qt::AlignHCenter); break;
    case RtfAlignment::Right: b.setAlignment(Qt::AlignRight); break;
    case RtfAlignment::Justify: b.setAlignment(Qt::AlignJustify); break;
    }
    if (p.KeepNext)
        b.setProperty(kKeepNextBlockProperty, true);
    return b;
}

std::string FamilyOf(const QFont& font)
{
    const QStringList families = font.families();
    return (families.isEmpty() ? font.family() : families.front()).toStdString();
}

int HalfPointsOf(const QFont& font)
{
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    return points > 0 ? std::max(1, static_cast<int>(std::lround(points * 2))) : 24;
}

RtfCharFormat RunFormatOf(const QTextCharFormat& c, const QFont& defaultFont)
{
    const QFont font = c.font().resolve(defaultFont);
    RtfCharFormat f;
    f.Bold = font.weight() >= QFont::DemiBold;
    f.Italic = font.italic();
    f.Strike = font.strikeOut();
    if (c.underlineStyle() == QTextCharFormat::DotLine || c.underlineStyle() == QTextCharFormat::DashUnderline)
        f.Underline = RtfUnderline::Dotted;
    else if (font.underline() || c.underlineStyle() != QTextCharFormat::NoUnderline)
        f.Underline = RtfUnderline::Single;
    if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        f.VerticalAlign = RtfVerticalAlign::Super;
    else if (c.verticalAlignment() == QTextCharFormat::AlignSubScript)
        f.VerticalAlign = RtfVerticalAlign::Sub;
    const std::string family = FamilyOf(font);
    if (family != FamilyOf(defaultFont))
        f.FontFamily = family;
    f.HalfPoints = HalfPointsOf(font);
    if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush) {
        const QColor color = c.foreground().color();
        f.Color = RtfColor{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                           static_cast<std::uint8_t>(color.blue())};
    }
    return f;
}

RtfParagraphFormat ParagraphFormatOf(const QTextBlockFormat& b)
{
    RtfParagraphFormat p;
    const Qt::Alignment h = b.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        p.Alignment = RtfAlignment::Center;
    else if (h & Qt::AlignJustify)
        p.Alignment = RtfAlignment::Justify;
    else if (h & Qt::AlignRight)
        p.Alignment = RtfAlignment::Right;
    p.KeepNext = b.property(kKeepNextBlockProperty).toBool();
    return p;
}

} // namespace

void FillTextDocument(const RtfDocument& rtf, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const RtfParagraph& p : rtf.Paragraphs) {
        const QTextBlockFormat block = BlockFormatOf(p.Format);
        const QTextCharFormat blockChar = CharFormatOf(p.Runs.empty() ? RtfCharFormat{} : p.FormatOf(p.Runs.front()),
                                                       rtf.DefaultFontFamily);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(blockChar);
        } else {
            cursor.insertBlock(block, blockChar);
        }
        first = false;
        for (const RtfRun& r : p.Runs) {
            const RtfCharFormat& format = p.FormatOf(r);
            if (r.Footnote >= 0 || format.Hidden || r.Length == 0)
                continue;
            cursor.insertText(BoxText(p.TextOf(r)), CharFormatOf(format, rtf.DefaultFontFamily));
        }
    }
    cursor.endEditBlock();
}

RtfDocument DocumentFromTextDocument(const QTextDocument& document)
{
    RtfDocument rtf;
    const QFont defaultFont = document.defaultFont();
    rtf.DefaultFontFamily = FamilyOf(defaultFont);
    if (document.isEmpty())
        return rtf;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RtfParagraph p;
        p.Format = ParagraphFormatOf(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString text = fragment.text();
            text.replace(QChar(QChar::LineSeparator), QChar('\n'));
            text.replace(QChar(QChar::ParagraphSeparator), QChar('\n'));
            text.remove(QChar(QChar::ObjectReplacementCharacter));
            if (text.isEmpty())
                continue;
            const RtfCharFormat format = RunFormatOf(fragment.charFormat(), defaultFont);
            p.AddText(text.toStdString(), format);
        }
        rtf.Paragraphs.push_back(std::move(p));
    }
    return rtf;
}

bool LoadRtfIntoDocument(const std::string& text, QTextDocument& document)
{
    if (LooksLikeRtf(text)) {
        RtfReadOptions options;
        options.RawTextIsUtf8 = IsUtf8(text);
        FillTextDocument(ReadRtf(text, options), document);
        return true;
    }
    const std::string utf8 = IsUtf8(text) ? text : Utf8FromAnsi(text);
    QString plain = QString::fromStdString(utf8);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QChar('\r'), QChar('\n'));
    document.setPlainText(plain);
    return false;
}

std::string DocumentToRtf(const QTextDocument& document)
{
    return WriteRtf(DocumentFromTextDocument(document));
}
