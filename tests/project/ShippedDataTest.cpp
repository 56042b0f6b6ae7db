// The resources that a new title's project is seeded from, as staged beside
// the wizard: the project writer imports the topics and points media elements
// at the pictures, and the player shows them.
#include "support/TestDrives.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

QByteArray StagedResource(const char* name)
{
    QFile f(QString::fromStdString(StageRoot() + "/Resources/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace

TEST(ShippedResources, SampleTopicsAreRtfWithTheTitleKeptInTheNonScrollingRegion)
{
    for (const char* name : {"CAT1.RTF", "CAT2.RTF", "CAT3.RTF", "CAT4.RTF"}) {
        SCOPED_TRACE(name);
        const QByteArray rtf = StagedResource(name);
        ASSERT_FALSE(rtf.isEmpty());
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
        EXPECT_TRUE(rtf.contains("{\\fonttbl"));
        EXPECT_TRUE(rtf.contains("{\\colortbl ;"));
        // Plain 7-bit text: Windows-1252 characters go as \'hh.
        for (char c : rtf)
            ASSERT_GE(static_cast<signed char>(c), 0);
        // Braces balance and the document closes at the end.
        int depth = 0;
        for (qsizetype i = 0; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                ++i;
                continue;
            }
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            ASSERT_TRUE(depth > 0 || i >= rtf.size() - 3) << "document closed early at " << i;
        }
        EXPECT_EQ(depth, 0);
        // The first paragraph is kept with the next; a later one is not.
        const qsizetype firstPard = rtf.indexOf("\\pard");
        ASSERT_GE(firstPard, 0);
        EXPECT_EQ(rtf.indexOf("\\pard\\keepn"), firstPard);
        EXPECT_TRUE(rtf.contains("\\pard\\sa") || rtf.contains("\\pard\\tx"));
    }
}

TEST(ShippedResources, PicturesAndIconLoad)
{
    struct Picture {
        const char* name;
        const char* format;
        int minWidth;
    };
    for (const Picture& p : {Picture{"CATALOG.SHG", "bmp", 320}, Picture{"ITEM1.BMP", "bmp", 200},
                             Picture{"ITEM2.BMP", "bmp", 200}, Picture{"Rudeza.ico", "ico", 16},
                             Picture{"TPLCOVER.BMP", "bmp", 32}, Picture{"TPLITEMR.BMP", "bmp", 32},
                             Picture{"TPLITEML.BMP", "bmp", 32}, Picture{"TPLTEXT.BMP", "bmp", 32},
                             Picture{"PANETEXT.BMP", "bmp", 16}, Picture{"PANEPICT.BMP", "bmp", 16}}) {
        SCOPED_TRACE(p.name);
        const QByteArray bytes = StagedResource(p.name);
        ASSERT_FALSE(bytes.isEmpty());
        const QImage image = QImage::fromData(bytes, p.format);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), p.minWidth);
        // A drawing, not one flat colour.
        EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), image.pixel(1, 1));
    }
    // The cover is plain BMP data under its own extension: readers find it by content.
    EXPECT_TRUE(StagedResource("CATALOG.SHG").startsWith("BM"));
    EXPECT_EQ(QImage::fromData(StagedResource("CATALOG.SHG")).width(), 480);
}
