// What the writer emits opens in LibreOffice with the same text and
// formatting. Skipped where LibreOffice is not installed.
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "rtf/RtfWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

RtfDocument SampleDocument()
{
    RtfDocument doc;
    doc.DefaultFontFamily = "Liberation Serif";
    auto paragraph = [&](RtfAlignment alignment) -> RtfParagraph& {
        doc.Paragraphs.push_back(RtfParagraph{});
        doc.Paragraphs.back().Format.Alignment = alignment;
        return doc.Paragraphs.back();
    };
    auto run = [](RtfParagraph& p, const std::string& text, auto change) {
        RtfCharFormat f;
        change(f);
        p.AddRun(text, f);
    };
    auto plain = [](RtfCharFormat&) {};
    RtfParagraph& title = paragraph(RtfAlignment::Center);
    title.Format.KeepNext = true;
    run(title, "Ordering", [](RtfCharFormat& f) { f.Bold = true; f.HalfPoints = 32; });
    RtfParagraph& p1 = paragraph(RtfAlignment::Left);
    run(p1, "  Two blanks, ", plain);
    run(p1, "italic", [](RtfCharFormat& f) { f.Italic = true; });
    run(p1, " and ", plain);
    run(p1, "underlined", [](RtfCharFormat& f) { f.Underline = RtfUnderline::Single; });
    run(p1, " and ", plain);
    run(p1, "red", [](RtfCharFormat& f) { f.Color = RtfColor{255, 0, 0}; });
    RtfParagraph& p2 = paragraph(RtfAlignment::Right);
    run(p2, "Caf\xC3\xA9 \xE2\x82\xAC" "5 \xD0\x96\xD0\xB0 \xE6\x97\xA5 {braces} back\\slash", plain);
    // Raised text that ends a paragraph that is not the last (LibreOffice
    // drops it unless it is ended before \par), and lowered text inside one.
    RtfParagraph& p4 = paragraph(RtfAlignment::Left);
    run(p4, "H", plain);
    run(p4, "2", [](RtfCharFormat& f) { f.VerticalAlign = RtfVerticalAlign::Sub; });
    run(p4, "O and E=mc", plain);
    run(p4, "2", [](RtfCharFormat& f) { f.VerticalAlign = RtfVerticalAlign::Super; });
    RtfParagraph& p3 = paragraph(RtfAlignment::Left);
    run(p3, "mono", [](RtfCharFormat& f) { f.FontFamily = "Liberation Mono"; f.HalfPoints = 20; });
    run(p3, "\ttab\nline", plain);
    return doc;
}

// Converts file with LibreOffice into the format given; returns the output's bytes.
QByteArray Convert(const QString& soffice, const QTemporaryDir& dir, const QString& file, const QString& format,
                   const QString& extension)
{
    // A profile and a home of its own: parallel runs do not share one, and
    // LibreOffice needs neither a writable home nor a profile made before.
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    p.setProcessEnvironment(environment);
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                      dir.filePath("out"), file});
    EXPECT_TRUE(p.waitForFinished(180000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile out(QDir(dir.filePath("out")).filePath(QFileInfo(file).completeBaseName() + "." + extension));
    EXPECT_TRUE(out.open(QIODevice::ReadOnly)) << out.fileName().toStdString();
    return out.readAll();
}

TEST(LibreOffice, OpensWhatTheWriterWrites)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtfPath = dir.filePath("written.rtf");
    {
        QFile f(rtfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(WriteRtf(SampleDocument())));
    }

    const QByteArray text = Convert(soffice, dir, rtfPath, QStringLiteral("txt:Text (encoded):UTF8"), "txt");
    QString got = QString::fromUtf8(text);
    got.remove(QChar(0xFEFF));
    got.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (got.endsWith('\n'))
        got.chop(1);
    EXPECT_EQ(got.toStdString(), DocumentText(SampleDocument()));

    // The formatting, as LibreOffice's own flat document shows it.
    const QString xml = QString::fromUtf8(Convert(soffice, dir, rtfPath, QStringLiteral("fodt"), "fodt"));
    for (const char* expected : {"fo:font-weight=\"bold\"", "fo:font-style=\"italic\"",
                                 "style:text-underline-style=\"solid\"", "fo:color=\"#ff0000\"",
                                 "fo:text-align=\"center\"", "fo:text-align=\"end\"", "fo:keep-with-next=\"always\"",
                                 "fo:font-size=\"16pt\"", "fo:font-size=\"10pt\"", "Liberation Mono",
                                 "<text:s text:c=\"2\"/>Two blanks", "<text:tab/>", "<text:line-break/>",
                                 "style:text-position=\"super", "style:text-position=\"sub"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(expected))) << expected;
}

// A document read from what other programs write opens in LibreOffice, once
// written again, as the original does: the bullet of a symbol font, Asian
// text in its font and size, automatic colour, raised text, and no font
// where the original named none.
TEST(LibreOffice, OpensWhatWasReadFromOtherProgramsAsTheyDo)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const RtfDocument doc = ReadRtf(
        "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset128 MS Gothic;}}"
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
        "\\pard{\\pntext\\f1\\'B7\\tab}Tea {\\f2\\'93\\'fa\\'96\\'7b} E=mc{\\up6 2} {\\cf1 red}\\par}");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtfPath = dir.filePath("again.rtf");
    {
        QFile f(rtfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(WriteRtf(doc)));
    }
    const QString xml = QString::fromUtf8(Convert(soffice, dir, rtfPath, QStringLiteral("fodt"), "fodt"));
    const QString body = xml.mid(xml.indexOf("<office:body>"));
    // The bullet: LibreOffice keeps a symbol font's byte as the font's private character.
    EXPECT_TRUE(body.contains(QChar(0xF0B7)) || body.contains(QChar(0x2022))) << body.toStdString();
    EXPECT_FALSE(body.contains(QChar(0x00B7))) << "a middle dot where the bullet was";
    EXPECT_TRUE(body.contains(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC")));
    const QRegularExpression asian("<style:text-properties[^>]*style:font-name-asian=\"MS Gothic[^>]*>");
    const QRegularExpressionMatch m = asian.match(xml);
    ASSERT_TRUE(m.hasMatch()) << "the Asian text in its font";
    EXPECT_TRUE(m.captured(0).contains("style:font-size-asian=\"12pt\"")) << m.captured(0).toStdString();
    EXPECT_FALSE(xml.contains("fo:color=\"#000000\"")) << "automatic text made black";
    EXPECT_TRUE(xml.contains("fo:color=\"#ff0000\""));
    EXPECT_TRUE(xml.contains("style:text-position=\"super"));
    EXPECT_FALSE(xml.contains("style:font-name=\"Arial\"")) << "a font the original did not name";
}

} // namespace
