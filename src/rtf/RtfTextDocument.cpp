/*
 * Carries text and formatting between the RTF document model and a QTextDocument, in both
 * directions. Loading runs from raw bytes through ReadRtf and FillTextDocument, and saving runs
 * through DocumentFromTextDocument to WriteRtf. Hidden text and jumps have no visible form in the
 * box, so they travel as custom format properties, each with a serial that tells copies of one
 * item from separate items. The jump editing functions change those same properties, so loading,
 * editing and saving must agree on what a property means and on which character or block it sits.
 */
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

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// The header spells the property ids as plain numbers so that it needs no Qt format header; this
// ties them to Qt's range for user properties.
static_assert(kKeepNextBlockProperty > QTextFormat::UserProperty);

// Decodes and encodes again, then compares the bytes. A malformed sequence decodes to U+FFFD, so a
// lone byte E9 comes back as EF BF BD and the texts differ. Plain ASCII and empty text pass.
bool IsUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8()
        == QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString BoxText(std::string_view utf8)
{
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // insertText starts a new block at a line feed, which would split the paragraph. The line
    // separator breaks the line inside the block; ModelText and FragmentText turn it back.
    s.replace(QChar('\n'), QChar(QChar::LineSeparator));
    return s;
}

QTextCharFormat CharFormatOf(const RtfCharFormat& f, const std::string& defaultFamily)
{
    QTextCharFormat c;
    c.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
    c.setFontItalic(f.Italic);
    c.setFontStrikeOut(f.Strike);
    // Must come before the dotted style, because both write the same underline property and the
    // later one wins. Double and word underlines become a plain single one here.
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
    // The model counts half points: 24 gives 12 pt, 21 gives 10.5 pt.
    c.setFontPointSize(f.HalfPoints / 2.0);
    // Without a colour the foreground stays unset, which RunFormatOf reads back as no colour
    // rather than as black.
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
    // A font sized in pixels has no point size, so it is converted at 96 pixels to the inch: 16 px
    // is 12 pt, hence 24 half points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    // At least one half point, and 24 (12 pt) when the font gives no usable size at all.
    return points > 0 ? std::max(1, static_cast<int>(std::lround(points * 2))) : 24;
}

RtfCharFormat RunFormatOf(const QTextCharFormat& c, const QFont& defaultFont)
{
    // Attributes the format leaves unset come from the document's default font, so the run gets
    // its real size and weight even when nothing was set on it.
    const QFont font = c.font().resolve(defaultFont);
    RtfCharFormat f;
    // The model knows only bold or not, so semi-bold and heavier weights count as bold.
    f.Bold = font.weight() >= QFont::DemiBold;
    f.Italic = font.italic();
    f.Strike = font.strikeOut();
    // Tested before the general underline case, which would otherwise take dotted and dashed lines
    // as single ones.
    if (c.underlineStyle() == QTextCharFormat::DotLine || c.underlineStyle() == QTextCharFormat::DashUnderline)
        f.Underline = RtfUnderline::Dotted;
    else if (font.underline() || c.underlineStyle() != QTextCharFormat::NoUnderline)
        f.Underline = RtfUnderline::Single;
    if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        f.VerticalAlign = RtfVerticalAlign::Super;
    else if (c.verticalAlignment() == QTextCharFormat::AlignSubScript)
        f.VerticalAlign = RtfVerticalAlign::Sub;
    const std::string family = FamilyOf(font);
    // An empty family means the document's default, which the writer puts out as font 0.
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
    // The mask drops vertical flags. Left alignment, or none, matches no branch and keeps the
    // model's initial value.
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

namespace {

// Serials for hidden texts and jumps, unique in the process, so that text
// pasted from another document never shares one with the text it joins.
int NextSerial()
{
    // The first serial handed out is 1, so 0 is free to mean "no jump" when the document is
    // written.
    static std::atomic<int> serial{0};
    return ++serial;
}

// A piece of visible text to insert, with the format it gets.
struct Piece {
    QString Text;
    QTextCharFormat Format;
};

void AppendProperty(QTextFormat& format, int textProperty, int serialProperty, const QString& hidden)
{
    // Text added to a carrier that already has some joins it under the old serial, so both are
    // written together and in order. This happens when a skipped footnote stands between two
    // hidden texts.
    if (format.hasProperty(textProperty)) {
        format.setProperty(textProperty, format.stringProperty(textProperty) + hidden);
        return;
    }
    format.setProperty(textProperty, hidden);
    format.setProperty(serialProperty, NextSerial());
}

// Hidden text that follows the pieces of a paragraph (none yet: its block).
void AttachHidden(std::vector<Piece>& pieces, QTextBlockFormat& block, const QString& hidden)
{
    if (pieces.empty()) {
        AppendProperty(block, kLeadingHiddenProperty, kLeadingSerialProperty, hidden);
        return;
    }
    // On the last character alone (a surrogate pair stays whole).
    Piece& last = pieces.back();
    // Index of the last UTF-16 unit, moved back by one when that unit is the second half of a
    // pair. For "abc" it is 2, so "ab" stays as it is and "c" becomes a piece of its own that
    // carries the hidden text.
    qsizetype cut = last.Text.size() - 1;
    if (cut > 0 && last.Text[cut].isLowSurrogate() && last.Text[cut - 1].isHighSurrogate())
        --cut;
    if (cut > 0 && !last.Format.hasProperty(kHiddenSerialProperty)) {
        Piece tail{last.Text.mid(cut), last.Format};
        last.Text.truncate(cut);
        pieces.push_back(std::move(tail));
    }
    AppendProperty(pieces.back().Format, kHiddenTextProperty, kHiddenSerialProperty, hidden);
}

void MarkJump(QTextCharFormat& format, const QString& target, int serial, const QString& prefix)
{
    format.setAnchor(true);
    format.setAnchorHref(target);
    format.setProperty(kJumpProperty, serial);
    // The format may come from an earlier jump, whose "%" or "*" must not stick to the new target.
    if (prefix.isEmpty())
        format.clearProperty(kJumpPrefixProperty);
    else
        format.setProperty(kJumpPrefixProperty, prefix);
}

QString FragmentText(const QTextFragment& fragment)
{
    QString text = fragment.text();
    text.replace(QChar(QChar::LineSeparator), QChar('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QChar('\n'));
    // Inline objects such as images have no counterpart in the model. A fragment of nothing else
    // becomes empty text, which callers must expect.
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    return text;
}

std::string ModelText(QString text)
{
    text.replace(QChar(QChar::LineSeparator), QChar('\n'));
    return text.toStdString();
}

// The hidden run borrows its neighbour's font, size and colour, so the writer has little to switch
// besides \v and the underline.
RtfCharFormat HiddenFormat(RtfCharFormat format)
{
    format.Hidden = true;
    format.Underline = RtfUnderline::None;
    return format;
}

// Dotted and word underlines do not make hot text.
bool IsHotFormat(const RtfCharFormat& format)
{
    return format.Underline == RtfUnderline::Single || format.Underline == RtfUnderline::Double;
}

} // namespace

void FillTextDocument(const RtfDocument& rtf, QTextDocument& document, const RtfBridgeOptions& options)
{
    document.clear();
    QTextCursor cursor(&document);
    // Groups the whole fill into one edit, so layout and undo see a single change.
    cursor.beginEditBlock();
    bool first = true;
    for (const RtfParagraph& p : rtf.Paragraphs) {
        QTextBlockFormat block = BlockFormatOf(p.Format);
        // An empty paragraph has no text to hold a format, so the block gets the first run's, or
        // the default one when there are no runs.
        const QTextCharFormat blockChar = CharFormatOf(p.Runs.empty() ? RtfCharFormat{} : p.FormatOf(p.Runs.front()),
                                                       rtf.DefaultFontFamily);
        // The paragraph's visible pieces, its hidden text placed on them.
        std::vector<Piece> pieces;
        std::size_t hotFrom = 0;  // the underlined pieces right before the next hidden text start here
        for (std::size_t i = 0; i < p.Runs.size();) {
            const RtfRun& r = p.Runs[i];
            const RtfCharFormat& format = p.FormatOf(r);
            // A footnote anchor is dropped, yet it still parts the underlined text before it from
            // hidden text after it: the two are then not a jump.
            if (r.Footnote >= 0) {
                hotFrom = pieces.size();
                ++i;
                continue;
            }
            if (!format.Hidden) {
                ++i;
                if (r.Length == 0)
                    continue;
                pieces.push_back({BoxText(p.TextOf(r)), CharFormatOf(format, rtf.DefaultFontFamily)});
                // Ordinary text moves the start past itself, while underlined pieces in a row
                // leave it alone. Hot text made of a bold and a plain run thus becomes one jump
                // with one serial.
                if (!IsHotFormat(format))
                    hotFrom = pieces.size();
                continue;
            }
            // Hidden runs in a row are one text, as the title compiler reads them.
            std::string hidden;
            for (; i < p.Runs.size() && p.Runs[i].Footnote < 0 && p.FormatOf(p.Runs[i]).Hidden; ++i)
                hidden += p.TextOf(p.Runs[i]);
            // Empty hidden runs leave hotFrom untouched, so underlined text before them can still
            // pair with hidden text that follows.
            if (hidden.empty())
                continue;
            QString target = BoxText(hidden);
            QString prefix;
            // Only one leading sign is split off: "%topic" gives the prefix "%" and the target
            // "topic".
            if (target.startsWith(QChar('%')) || target.startsWith(QChar('*'))) {
                prefix = target.left(1);
                target.remove(0, 1);
            }
            // Hidden text without hot text right before it, or holding nothing but the prefix
            // sign, names no jump and is kept as ordinary hidden text.
            if (options.JumpsAsLinks && hotFrom < pieces.size() && !target.isEmpty()) {
                const int serial = NextSerial();
                for (std::size_t k = hotFrom; k < pieces.size(); ++k)
                    MarkJump(pieces[k].Format, target, serial, prefix);
            } else {
                // Attaches the full hidden text, not target, from which the prefix may already
                // have been cut.
                AttachHidden(pieces, block, BoxText(hidden));
            }
            // Read only now, since AttachHidden may have split the last piece and made the list
            // longer.
            hotFrom = pieces.size();
        }
        // A cleared document still has one empty block. The first paragraph takes it over;
        // inserting a block instead would leave a blank line on top.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(blockChar);
        } else {
            cursor.insertBlock(block, blockChar);
        }
        first = false;
        for (const Piece& piece : pieces)
            cursor.insertText(piece.Text, piece.Format);
    }
    cursor.endEditBlock();
}

QString JumpTargetOf(const QTextCharFormat& format)
{
    // Both marks are needed: an anchor without the jump property is an ordinary link and gives an
    // empty target.
    return format.hasProperty(kJumpProperty) && format.isAnchor() ? format.anchorHref() : QString();
}

RtfDocument DocumentFromTextDocument(const QTextDocument& document)
{
    RtfDocument rtf;
    const QFont defaultFont = document.defaultFont();
    rtf.DefaultFontFamily = FamilyOf(defaultFont);
    // Qt calls a document empty when it shows no text, but its one block may still carry hidden
    // text that has to be written.
    if (document.isEmpty() && !document.begin().blockFormat().hasProperty(kLeadingHiddenProperty))
        return rtf;
    // Each hidden text is written once, after the last character that carries
    // it (an editor may have copied its format onto text typed after it), or
    // at the start of the first paragraph that carries it.
    std::map<int, int> lastCarrier;  // serial -> position of that fragment
    // A first pass over all fragments, where later positions overwrite earlier ones. If serial 7
    // sits on fragments at 10 and 25, the map ends with 25 and the second pass writes the text
    // only there.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && it.fragment().charFormat().hasProperty(kHiddenSerialProperty))
                lastCarrier[it.fragment().charFormat().intProperty(kHiddenSerialProperty)] = it.fragment().position();
    std::set<int> leadingWritten;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RtfParagraph p;
        const QTextBlockFormat blockFormat = block.blockFormat();
        p.Format = ParagraphFormatOf(blockFormat);
        // The insert fails for a serial already seen, as when splitting a paragraph copied its
        // block format, so the later paragraphs skip the text.
        if (blockFormat.hasProperty(kLeadingHiddenProperty)
            && leadingWritten.insert(blockFormat.intProperty(kLeadingSerialProperty)).second)
            p.AddRun(ModelText(blockFormat.stringProperty(kLeadingHiddenProperty)),
                     HiddenFormat(RunFormatOf(block.charFormat(), defaultFont)));
        // The jump whose hot text was written last, until its target is.
        int openJump = 0;
        std::string openTarget;
        RtfCharFormat openFormat;
        // Writes the pending target, if there is one, and resets openJump, so calling it again
        // adds nothing.
        auto closeJump = [&] {
            if (openJump != 0)
                p.AddRun(openTarget, HiddenFormat(openFormat));
            openJump = 0;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat charFormat = fragment.charFormat();
            const QString text = FragmentText(fragment);
            RtfCharFormat format = RunFormatOf(charFormat, defaultFont);
            const QString target = JumpTargetOf(charFormat);
            const int jump = target.isEmpty() || text.isEmpty() ? 0 : charFormat.intProperty(kJumpProperty);
            // Another serial, or none, ends the open jump, and its target goes out before any
            // further text. Two adjacent jumps therefore each keep their own target.
            if (jump != openJump)
                closeJump();
            if (jump != 0) {
                // Hot text is underlined, or the title compiler would not see the jump.
                if (!IsHotFormat(format))
                    format.Underline = RtfUnderline::Single;
                openJump = jump;
                openTarget = ModelText(charFormat.stringProperty(kJumpPrefixProperty) + target);
                openFormat = format;
            }
            if (!text.isEmpty())
                p.AddText(text.toStdString(), format);
            if (charFormat.hasProperty(kHiddenSerialProperty)) {
                const auto last = lastCarrier.find(charFormat.intProperty(kHiddenSerialProperty));
                if (last != lastCarrier.end() && last->second == fragment.position()) {
                    closeJump();
                    p.AddRun(ModelText(charFormat.stringProperty(kHiddenTextProperty)), HiddenFormat(format));
                }
            }
        }
        // The target has to stand in the same paragraph as its hot text, so a jump still open at
        // the end is closed here.
        closeJump();
        rtf.Paragraphs.push_back(std::move(p));
    }
    return rtf;
}

bool MakeJump(QTextCursor& selection, const QString& context)
{
    if (!selection.hasSelection() || context.isEmpty() || selection.document() == nullptr)
        return false;
    QTextDocument& document = *selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextBlock block = document.findBlock(start);
    // Within the block's text (its end is the paragraph separator).
    if (end > block.position() + block.length() - 1)
        return false;

    // The hidden texts that characters outside the selection carry as well
    // (they are written there, so they stay).
    std::set<int> carriedOutside;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().hasProperty(kHiddenSerialProperty)
                && (f.position() + f.length() <= start || f.position() >= end))
                carriedOutside.insert(f.charFormat().intProperty(kHiddenSerialProperty));
        }

    // Changes are collected first and applied after the loop, because setting a format splits and
    // merges the fragments being iterated.
    struct Change {
        int From = 0;
        int To = 0;
        QTextCharFormat Format;
    };
    const int serial = NextSerial();
    QString moved;  // hidden text that only the selected characters carried, in order
    std::vector<Change> changes;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        // Clips the fragment to the selection: one covering 5 to 12 with a selection of 8 to 20
        // gives 8 to 12.
        const int from = std::max(start, f.position());
        const int to = std::min(end, f.position() + f.length());
        if (from >= to)
            continue;
        QTextCharFormat format = f.charFormat();
        if (format.hasProperty(kHiddenSerialProperty)) {
            const int carried = format.intProperty(kHiddenSerialProperty);
            // Hidden text belongs after the fragment's last character. If the fragment runs on
            // past the selection, the rest still carries it and nothing needs to move.
            if (!carriedOutside.count(carried) && f.position() + f.length() <= end)
                moved += format.stringProperty(kHiddenTextProperty);
            format.clearProperty(kHiddenTextProperty);
            format.clearProperty(kHiddenSerialProperty);
        }
        MarkJump(format, context, serial, QString());
        format.setFontUnderline(true);
        changes.push_back({from, to, format});
    }
    // One edit block makes the new formats and the moved hidden text a single undo step.
    selection.beginEditBlock();
    for (const Change& change : changes) {
        // A separate cursor leaves the caller's selection where it was.
        QTextCursor c(&document);
        c.setPosition(change.From);
        c.setPosition(change.To, QTextCursor::KeepAnchor);
        // Replaces the format instead of merging into it; a merge would keep the hidden text
        // properties that were cleared above.
        c.setCharFormat(change.Format);
    }
    if (!moved.isEmpty()) {
        QTextCursor c(&document);
        c.setPosition(start);
        // Positions still hold, as only formats have changed so far. At the start of the paragraph
        // there is no character before the selection, so the block has to carry the text.
        bool onBlock = start == block.position();
        if (!onBlock) {
            // Selects exactly the one character before the jump, so that charFormat reads it and
            // setCharFormat changes nothing else.
            c.setPosition(start - 1, QTextCursor::MoveAnchor);
            c.setPosition(start, QTextCursor::KeepAnchor);
            // Right after other hot text it would be read as part of that jump's target.
            onBlock = c.charFormat().hasProperty(kJumpProperty);
        }
        if (onBlock) {
            QTextBlockFormat b = c.blockFormat();
            AppendProperty(b, kLeadingHiddenProperty, kLeadingSerialProperty, moved);
            c.setBlockFormat(b);
        } else {
            QTextCharFormat before = c.charFormat();
            AppendProperty(before, kHiddenTextProperty, kHiddenSerialProperty, moved);
            c.setCharFormat(before);
        }
    }
    selection.endEditBlock();
    return true;
}

QTextCharFormat TypingFormat(QTextCharFormat format, bool endOfJump)
{
    format.clearProperty(kHiddenTextProperty);
    format.clearProperty(kHiddenSerialProperty);
    // Without endOfJump the jump's serial and target stay, so text typed inside hot text becomes
    // part of the same jump. The underline goes with the jump, since it marked the hot text.
    if (endOfJump && format.hasProperty(kJumpProperty)) {
        format.clearProperty(kJumpProperty);
        format.clearProperty(kJumpPrefixProperty);
        format.clearProperty(QTextFormat::IsAnchor);
        format.clearProperty(QTextFormat::AnchorHref);
        format.setFontUnderline(false);
    }
    return format;
}

bool LoadRtfIntoDocument(const std::string& text, QTextDocument& document, const RtfBridgeOptions& bridge)
{
    if (LooksLikeRtf(text)) {
        RtfReadOptions options;
        // Tells the reader how to take unescaped bytes of 0x80 and above; without it, UTF-8
        // letters would be read in the document's code page.
        options.RawTextIsUtf8 = IsUtf8(text);
        FillTextDocument(ReadRtf(text, options), document, bridge);
        return true;
    }
    // Text that is not valid UTF-8 is taken as ANSI bytes, so its accented letters survive.
    const std::string utf8 = IsUtf8(text) ? text : Utf8FromAnsi(text);
    QString plain = QString::fromStdString(utf8);
    // CR LF must go first. Replacing single CRs before it would turn "a\r\nb" into two line feeds
    // and show an extra empty paragraph.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QChar('\r'), QChar('\n'));
    document.setPlainText(plain);
    return false;
}

std::string DocumentToRtf(const QTextDocument& document)
{
    return WriteRtf(DocumentFromTextDocument(document));
}
