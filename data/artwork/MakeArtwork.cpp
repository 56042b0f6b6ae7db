// Draws the shipped pictures of the Catalog Wizard into a Resources folder:
// the catalog cover CATALOG.SHG (24-bit BMP data followed by its hot spots,
// as tools/player/HotSpots.h lays them down), the item pictures
// ITEM1.BMP and ITEM2.BMP, the default icon Rudeza.ico, and the small
// template and pane pictures that Tremlis.cfg names.
//
// Built and run by make-artwork.sh; the outputs are committed.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <vector>

namespace {

// The drawings below share this palette. Edges and highlights are derived from it with darker()
// and lighter(), so changing HarbourBlue, for example, moves the whole shading of the kettle with
// it.
const QColor DarkRed(128, 0, 0);
const QColor Cream(250, 244, 230);
const QColor HarbourBlue(38, 84, 124);
const QColor Beech(176, 124, 72);
const QColor Moss(86, 110, 62);
const QColor Heather(150, 104, 140);
const QColor Oat(222, 206, 170);

// main() sets this once from its argument before the first save; the save functions put it in
// front of their file names. They do not create the folder, so it must already exist.
QString g_outDir;

bool SaveBmp(const QImage& image, const QString& name)
{
    // 24-bit BMP: what every picture box and the player read.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QFile f(g_outDir + "/" + name);
    // The format is named outright because the file extension cannot choose it: CATALOG.SHG holds
    // BMP data too. Opening with WriteOnly truncates, so a second run replaces the file and drops
    // any hot spots appended earlier.
    if (!f.open(QIODevice::WriteOnly) || !rgb.save(&f, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    return true;
}

QImage NewImage(int w, int h, const QColor& fill)
{
    // A new QImage holds undefined pixels until it is filled, so the fill must come before any
    // painting.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void DrawBackdrop(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    // Both ends share the same x, so the colour changes only from top to bottom.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// Draws a soft ellipse as a circle of radius rx squashed vertically by ry / rx, so that the radial
// gradient is squashed with it. With rx 86.4 and ry 9.75 the scale is about 0.11. rx must not be
// zero.
void DrawShadow(QPainter& p, const QPointF& centre, qreal rx, qreal ry)
{
    QRadialGradient g(centre, rx);
    g.setColorAt(0, QColor(0, 0, 0, 90));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    // Scaling works from the origin, so the centre is moved there first and back afterwards;
    // without this pair the shadow would slide up towards y = 0.
    p.translate(centre);
    p.scale(1.0, ry / rx);
    p.translate(-centre);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, rx, rx);
    p.restore();
}

// An enamelled kettle standing on the bottom edge of the box.
void DrawKettle(QPainter& p, const QRectF& box)
{
    // Every measure is a fraction of the box, apart from pen widths and corner radii, so one
    // drawing serves both the item picture and the cover. For the box (40, 20, 240 x 195), baseY
    // is 215 - 11.7 = 203.3 and cx is 160 - 9.6 = 150.4; the shift to the left makes room for the
    // spout, which reaches 0.49 w to the right of cx.
    const qreal w = box.width(), h = box.height();
    const qreal baseY = box.bottom() - h * 0.06;
    const qreal cx = box.center().x() - w * 0.04;
    DrawShadow(p, QPointF(cx + w * 0.02, baseY), w * 0.36, h * 0.05);

    // Spout, behind the body.
    QPainterPath spout;
    // The spout starts and ends at 0.22 w, inside the body's edge at those heights, so the body
    // painted next hides the joint.
    spout.moveTo(cx + w * 0.22, baseY - h * 0.30);
    spout.cubicTo(cx + w * 0.34, baseY - h * 0.34, cx + w * 0.38, baseY - h * 0.48, cx + w * 0.46, baseY - h * 0.58);
    spout.lineTo(cx + w * 0.49, baseY - h * 0.55);
    spout.cubicTo(cx + w * 0.43, baseY - h * 0.42, cx + w * 0.38, baseY - h * 0.22, cx + w * 0.22, baseY - h * 0.14);
    spout.closeSubpath();
    p.setPen(QPen(HarbourBlue.darker(160), 1.2));
    p.setBrush(HarbourBlue.darker(115));
    p.drawPath(spout);

    // Body: wide at the base, narrowing to the lid.
    QPainterPath body;
    // The two sides mirror each other around cx; a change to one curve needs the same change, with
    // the sign turned, in the other.
    body.moveTo(cx - w * 0.30, baseY);
    body.cubicTo(cx - w * 0.36, baseY - h * 0.22, cx - w * 0.24, baseY - h * 0.46, cx - w * 0.14, baseY - h * 0.50);
    body.lineTo(cx + w * 0.14, baseY - h * 0.50);
    body.cubicTo(cx + w * 0.24, baseY - h * 0.46, cx + w * 0.36, baseY - h * 0.22, cx + w * 0.30, baseY);
    body.closeSubpath();
    // Only x differs between the two ends, so the shading runs across the body. The brightest
    // stop, at 0.35, puts the light on the left, where the highlight is drawn too.
    QLinearGradient shade(cx - w * 0.32, 0, cx + w * 0.32, 0);
    shade.setColorAt(0, HarbourBlue.darker(140));
    shade.setColorAt(0.35, HarbourBlue.lighter(150));
    shade.setColorAt(0.5, HarbourBlue.lighter(115));
    shade.setColorAt(1, HarbourBlue.darker(170));
    p.setPen(QPen(HarbourBlue.darker(180), 1.5));
    p.setBrush(shade);
    p.drawPath(body);

    // Base rim.
    p.setBrush(HarbourBlue.darker(190));
    p.drawRoundedRect(QRectF(cx - w * 0.31, baseY - h * 0.035, w * 0.62, h * 0.04), 3, 3);

    // A soft highlight on the enamel.
    QPainterPath shine;
    shine.moveTo(cx - w * 0.19, baseY - h * 0.40);
    shine.cubicTo(cx - w * 0.25, baseY - h * 0.30, cx - w * 0.25, baseY - h * 0.18, cx - w * 0.22, baseY - h * 0.10);
    p.setPen(QPen(QColor(255, 255, 255, 120), w * 0.025, Qt::SolidLine, Qt::RoundCap));
    // Without this, drawPath would fill the area between the open curve and the straight line
    // joining its ends. The handle below needs the same.
    p.setBrush(Qt::NoBrush);
    p.drawPath(shine);

    // Lid and knob.
    p.setPen(QPen(HarbourBlue.darker(180), 1.2));
    p.setBrush(HarbourBlue.lighter(125));
    // The lid is centred about 0.505 h above the base and is wider than the body's flat top (0.32
    // w against 0.28 w), so it covers that edge.
    p.drawEllipse(QRectF(cx - w * 0.16, baseY - h * 0.545, w * 0.32, h * 0.08));
    p.setBrush(Beech);
    p.setPen(QPen(Beech.darker(150), 1.2));
    p.drawEllipse(QRectF(cx - w * 0.035, baseY - h * 0.60, w * 0.07, h * 0.07));

    // Beech-wood handle arching over the lid.
    QPainterPath handle;
    handle.moveTo(cx - w * 0.19, baseY - h * 0.47);
    // A cubic curve does not reach its control points: ends at 0.47 h and controls at 0.80 h give
    // a peak near 0.72 h, which clears the knob's top at 0.60 h.
    handle.cubicTo(cx - w * 0.20, baseY - h * 0.80, cx + w * 0.20, baseY - h * 0.80, cx + w * 0.19, baseY - h * 0.47);
    p.setBrush(Qt::NoBrush);
    // The handle is stroked twice, wide and dark, then narrower in the wood colour, which leaves a
    // dark edge on both sides. At w = 240 the widths are 13.2 and 9.6, so the edge is 1.8 pixels.
    p.setPen(QPen(Beech.darker(160), w * 0.055, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
    p.setPen(QPen(Beech, w * 0.04, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
}

// One folded blanket: a plaid block with a rounded fold at the front.
void DrawFoldedBlanket(QPainter& p, const QRectF& r, const QColor& base, const QColor& stripe, const QColor& line)
{
    QPainterPath shape;
    shape.addRoundedRect(r, r.height() * 0.18, r.height() * 0.18);
    p.save();
    // The fills that follow are plain rectangles; the clip gives them the rounded corners. The
    // outline is drawn after restore(), since the clip would cut away the outer half of its pen.
    p.setClipPath(shape);
    p.fillRect(r, base);
    const qreal step = r.width() / 9.0;
    for (int i = 0; i < 10; ++i) {
        const qreal x = r.left() + i * step;
        p.fillRect(QRectF(x + step * 0.30, r.top(), step * 0.28, r.height()), stripe);
        p.fillRect(QRectF(x + step * 0.75, r.top(), step * 0.06, r.height()), line);
    }
    const qreal bandY = r.top() + r.height() * 0.42;
    QColor band = stripe;
    // The band is partly transparent so that the upright stripes show through where they cross it,
    // which makes the plaid.
    band.setAlpha(150);
    p.fillRect(QRectF(r.left(), bandY, r.width(), r.height() * 0.18), band);
    p.fillRect(QRectF(r.left(), bandY + r.height() * 0.26, r.width(), r.height() * 0.05), line);
    // Painted last, over the pattern: lighter at the top, untouched in the middle and darker at
    // the bottom, so the flat block looks rounded.
    QLinearGradient fold(r.topLeft(), r.bottomLeft());
    fold.setColorAt(0, QColor(255, 255, 255, 70));
    fold.setColorAt(0.5, QColor(255, 255, 255, 0));
    fold.setColorAt(1, QColor(0, 0, 0, 80));
    p.fillRect(r, fold);
    p.restore();
    p.setPen(QPen(base.darker(170), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

// Two folded blankets stacked, the top one with a knotted fringe.
void DrawBlankets(QPainter& p, const QRectF& box)
{
    const qreal w = box.width(), h = box.height();
    const qreal baseY = box.bottom() - h * 0.06;
    DrawShadow(p, QPointF(box.center().x(), baseY), w * 0.44, h * 0.05);
    // The upper blanket ends 0.29 h above the base and the lower one starts at 0.30 h, so they
    // overlap slightly and the lower must be drawn first.
    const QRectF lower(box.left() + w * 0.10, baseY - h * 0.30, w * 0.80, h * 0.30);
    const QRectF upper(box.left() + w * 0.16, baseY - h * 0.56, w * 0.70, h * 0.27);
    DrawFoldedBlanket(p, lower, Oat.darker(110), Heather.lighter(115), Moss);
    DrawFoldedBlanket(p, upper, Moss, Heather, Oat);
    p.setPen(QPen(Oat.darker(115), qMax<qreal>(1.0, w * 0.008), Qt::SolidLine, Qt::RoundCap));
    // The threads start one pixel inside the upper blanket, so no gap shows, and hang 0.05 h over
    // the lower one. At w = 240 they are 5.28 pixels apart.
    for (qreal x = upper.left() + w * 0.03; x < upper.right() - w * 0.02; x += w * 0.022)
        p.drawLine(QPointF(x, upper.bottom() - 1), QPointF(x + w * 0.004, upper.bottom() + h * 0.05));
}

// Paints one item in a room; draw is any function that fills a given box, here DrawKettle or
// DrawBlankets. Wall and floor meet at y = 170, and the item's base, at about 203, stands on the
// floor.
QImage DrawItemPicture(void (*draw)(QPainter&, const QRectF&), const QColor& wallTop, const QColor& wallBottom)
{
    QImage image = NewImage(320, 240, Cream);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawBackdrop(p, QRectF(0, 0, 320, 170), wallTop, wallBottom);
    DrawBackdrop(p, QRectF(0, 170, 320, 70), QColor(196, 160, 118), QColor(160, 122, 84));
    p.fillRect(QRectF(0, 168, 320, 3), QColor(120, 88, 60));
    draw(p, QRectF(40, 20, 240, 195));
    return image;
}

// Where the cover shows the two items: its hot spots, one for each sample page.
const QRect kCoverKettle(40, 120, 190, 175);
// DrawCover() and AppendCoverHotSpots() both use these rectangles, so moving an item moves its hot
// spot with it. The kettle's ends at x = 230 and this one starts at 235, so the two do not
// overlap.
const QRect kCoverBlankets(235, 150, 210, 145);

// The cover's hot spots: the kettle opens the sample page Item1, the blankets Item2.
bool AppendCoverHotSpots(const QString& name)
{
    // Append keeps the picture already in the file, so SaveBmp() must have written it first.
    // Calling this twice without that would leave two trailers.
    QFile f(g_outDir + "/" + name);
    if (!f.open(QIODevice::Append))
        return false;
    // After the heading comes one line for each spot: left, top, width, height and target, ended
    // by CR LF. The kettle gives "40 120 190 175 Item1".
    QByteArray trailer = "PXHOTSPOTS 1\r\n";
    for (const auto& [r, target] : {std::pair{kCoverKettle, "Item1"}, std::pair{kCoverBlankets, "Item2"}})
        trailer += QString("%1 %2 %3 %4 %5\r\n").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).arg(target).toLatin1();
    // A short write counts as a failure, so a cover with a cut-off trailer fails the run.
    return f.write(trailer) == trailer.size();
}

QImage DrawCover()
{
    const int w = 480, h = 360;
    QImage image = NewImage(w, h, Cream);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawBackdrop(p, QRectF(0, 0, w, h), QColor(252, 247, 236), QColor(236, 224, 200));

    // Title band.
    p.fillRect(QRectF(0, 0, w, 86), DarkRed);
    p.fillRect(QRectF(0, 86, w, 4), QColor(196, 150, 60));
    p.setPen(QColor(250, 240, 220));
    // Qt substitutes another font when the named family is not installed, so the lettering of the
    // cover depends on the fonts of the machine that runs this.
    QFont small("Liberation Sans", 11, QFont::Bold);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(small);
    p.drawText(QRectF(0, 14, w, 22), Qt::AlignCenter, "HEARTHSIDE GOODS");
    QFont title("Liberation Serif", 26, QFont::Bold, true);
    p.setFont(title);
    p.drawText(QRectF(0, 36, w, 44), Qt::AlignCenter, "The Spring Catalog");

    // The two items on a shelf.
    p.fillRect(QRectF(30, 292, w - 60, 10), QColor(150, 110, 72));
    // The shelf is painted before the items so that they and their shadows lie over it.
    p.fillRect(QRectF(30, 302, w - 60, 4), QColor(110, 78, 50));
    DrawKettle(p, kCoverKettle);
    DrawBlankets(p, kCoverBlankets);

    p.setPen(DarkRed);
    p.setFont(QFont("Liberation Serif", 13, QFont::Normal, true));
    p.drawText(QRectF(0, 316, w, 26), Qt::AlignCenter, QString::fromUtf8("Kitchen \u00b7 Living room \u00b7 Gifts"));
    p.setPen(QPen(DarkRed, 1.5));
    p.setBrush(Qt::NoBrush);
    // Moving only the top edge down by 90 starts the frame at y = 98, 8 pixels below the gold line
    // that ends at 90.
    p.drawRect(QRectF(8, 8, w - 16, h - 16).adjusted(0, 90, 0, 0));
    return image;
}

// The icon: a dark-red catalog with an open page and a price tag.
QImage DrawIcon(int size)
{
    // The background stays transparent outside the rounded corners; SaveIcon() builds its mask
    // from that alpha, and the PNG keeps it.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Pens scale with the icon but stay at least one pixel wide: 48 gives 1.5, while 16 would give
    // 0.5 and is raised to 1.
    p.setPen(QPen(DarkRed.darker(150), qMax<qreal>(1.0, s / 32)));
    p.setBrush(DarkRed);
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.14, s * 0.14);
    // Pages.
    p.setPen(Qt::NoPen);
    p.setBrush(Cream);
    p.drawRect(QRectF(s * 0.20, s * 0.18, s * 0.60, s * 0.64));
    p.setBrush(DarkRed.lighter(140));
    p.drawRect(QRectF(s * 0.48, s * 0.18, s * 0.04, s * 0.64));
    // Lines of text on the left page.
    if (size >= 24) {
        // At size 16 the lines would be only 1.92 pixels apart and run together, so the smallest
        // icon goes without them.
        p.setPen(QPen(QColor(120, 110, 100), qMax<qreal>(1.0, s / 32)));
        for (int i = 0; i < 4; ++i) {
            const qreal y = s * (0.30 + i * 0.12);
            p.drawLine(QPointF(s * 0.25, y), QPointF(s * 0.43, y));
        }
    }
    // A gold price tag on the right page.
    QPainterPath tag;
    tag.moveTo(s * 0.57, s * 0.32);
    tag.lineTo(s * 0.70, s * 0.32);
    tag.lineTo(s * 0.76, s * 0.44);
    tag.lineTo(s * 0.70, s * 0.56);
    tag.lineTo(s * 0.57, s * 0.56);
    tag.closeSubpath();
    p.setPen(QPen(QColor(140, 100, 20), qMax<qreal>(1.0, s / 40)));
    p.setBrush(QColor(214, 168, 56));
    p.drawPath(tag);
    p.setBrush(Cream);
    p.drawEllipse(QPointF(s * 0.69, s * 0.44), s * 0.03, s * 0.03);
    return image;
}

// Appends the low bytes of value, lowest first: 40 in 4 bytes becomes 28 00 00 00 in hexadecimal.
// Higher bytes are dropped, and bytes must not exceed 4, the width of an unsigned.
void AppendLE(std::vector<unsigned char>& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// An icon file of 32-bit DIB images, each with its AND mask.
bool SaveIcon(const std::vector<QImage>& images, const QString& name)
{
    // The images are encoded before the directory is written, because each directory entry needs
    // the size of its image and the offset that follows from the sizes before it.
    std::vector<std::vector<unsigned char>> payloads;
    for (const QImage& src : images) {
        const QImage img = src.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width(), h = img.height();
        std::vector<unsigned char> dib;
        AppendLE(dib, 40, 4);
        AppendLE(dib, static_cast<unsigned>(w), 4);
        // An icon's DIB header gives twice the height, since it counts the colour rows and the
        // mask rows together: 32 for a 16-pixel icon.
        AppendLE(dib, static_cast<unsigned>(h * 2), 4);
        AppendLE(dib, 1, 2);
        AppendLE(dib, 32, 2);
        AppendLE(dib, 0, 4);
        // The mask has one bit for each pixel, and its rows are padded to 4 bytes: widths 16 and
        // 32 take 4 bytes, 48 takes 8.
        const int maskStride = ((w + 31) / 32) * 4;
        AppendLE(dib, static_cast<unsigned>(w * h * 4 + maskStride * h), 4);
        AppendLE(dib, 0, 4);
        AppendLE(dib, 0, 4);
        AppendLE(dib, 0, 4);
        AppendLE(dib, 0, 4);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
                AppendLE(dib, img.pixel(x, y), 4);  // 0xAARRGGBB little-endian is B G R A
        // Mask rows run from the bottom up, like the colour rows before them; a different order
        // would turn the mask upside down against the picture.
        for (int y = h - 1; y >= 0; --y) {
            // A set bit marks a pixel as transparent, here one with alpha below 128. The leftmost
            // pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            std::vector<unsigned char> row(static_cast<size_t>(maskStride), 0);
            for (int x = 0; x < w; ++x)
                if (qAlpha(img.pixel(x, y)) < 128)
                    row[static_cast<size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
            dib.insert(dib.end(), row.begin(), row.end());
        }
        payloads.push_back(dib);
    }
    std::vector<unsigned char> file;
    AppendLE(file, 0, 2);
    AppendLE(file, 1, 2);
    AppendLE(file, static_cast<unsigned>(images.size()), 2);
    // The first image follows the 6-byte header and the 16-byte entries. With three images it
    // starts at 54; the 16-pixel one takes 40 + 1024 + 64 = 1128 bytes, so the next starts at
    // 1182.
    unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // Width and height have one byte each, and the format writes 256 as 0, which the remainder
        // gives.
        file.push_back(static_cast<unsigned char>(images[i].width() % 256));
        file.push_back(static_cast<unsigned char>(images[i].height() % 256));
        file.push_back(0);
        file.push_back(0);
        AppendLE(file, 1, 2);
        AppendLE(file, 32, 2);
        AppendLE(file, static_cast<unsigned>(payloads[i].size()), 4);
        AppendLE(file, offset, 4);
        offset += static_cast<unsigned>(payloads[i].size());
    }
    // The images must follow in the order of their entries, because the offsets were added up in
    // that order.
    for (const auto& payload : payloads)
        file.insert(file.end(), payload.begin(), payload.end());
    QFile f(g_outDir + "/" + name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size())) ==
           static_cast<qint64>(file.size());
}

// Pane kinds as the Title Manager pictures them.
enum class PaneKind { Text, Picture };

void DrawPaneSymbol(QPainter& p, const QRectF& r, PaneKind kind)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(kind == PaneKind::Text ? QColor(255, 255, 192) : QColor(230, 238, 246));
    // Half a pixel inwards, the one-pixel outline stays inside r instead of straddling its edge.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    if (kind == PaneKind::Text) {
        p.setPen(QPen(DarkRed, 1));
        p.drawLine(QPointF(r.left() + 3, r.top() + 4), QPointF(r.right() - 3, r.top() + 4));
        p.setPen(QPen(QColor(110, 110, 110), 1));
        // Text lines come every 3 pixels below the red heading. A pane 17.6 high gets three, at 8,
        // 11 and 14 from its top; one of 10 or less gets only the heading.
        for (qreal y = r.top() + 8; y < r.bottom() - 2; y += 3)
            p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    } else {
        const QRectF in = r.adjusted(3, 3, -3, -3);
        QPainterPath hills;
        hills.moveTo(in.bottomLeft());
        hills.lineTo(in.left() + in.width() * 0.35, in.top() + in.height() * 0.45);
        hills.lineTo(in.left() + in.width() * 0.55, in.top() + in.height() * 0.70);
        hills.lineTo(in.left() + in.width() * 0.75, in.top() + in.height() * 0.35);
        hills.lineTo(in.bottomRight());
        hills.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Moss);
        p.drawPath(hills);
        p.setBrush(QColor(214, 168, 56));
        // The disc is a quarter of the picture's height but at least 2 pixels across, so it does
        // not vanish in a low pane.
        const qreal d = qMax<qreal>(2.0, in.height() * 0.25);
        p.drawEllipse(QRectF(in.right() - d - 1, in.top() + 1, d, d));
    }
}

QImage DrawTemplatePicture(const std::vector<std::pair<QRectF, PaneKind>>& panes)
{
    QImage image = NewImage(48, 36, QColor(255, 255, 255));
    QPainter p(&image);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(QRectF(0.5, 0.5, 47, 35));
    for (const auto& [frac, kind] : panes) {
        // Panes are given as fractions of the page and mapped onto the 44 x 32 area inside a
        // 2-pixel margin. (0.6, 0, 0.4, 1) becomes x = 28.4, y = 2, 17.6 wide and 32 high, ending
        // at x = 46.
        const QRectF r(2 + frac.x() * 44, 2 + frac.y() * 32, frac.width() * 44, frac.height() * 32);
        DrawPaneSymbol(p, r, kind);
    }
    return image;
}

QImage DrawPaneIcon(PaneKind kind)
{
    QImage image = NewImage(32, 32, QColor(255, 255, 255));
    QPainter p(&image);
    DrawPaneSymbol(p, QRectF(2, 4, 28, 24), kind);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when it is constructed.
    // Offscreen needs no display, yet still gives the cover's text its fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is constructed, since Qt takes the options it knows out of
    // argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeArtwork <Resources directory>\n");
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);

    // The hot spots are appended only if the picture was written; otherwise the file could hold a
    // trailer without a picture.
    bool ok = SaveBmp(DrawCover(), "CATALOG.SHG") && AppendCoverHotSpots("CATALOG.SHG");
    // The call stands before "&& ok" here and below, so each remaining picture is still attempted
    // after a failure, while ok stays false.
    ok = SaveBmp(DrawItemPicture(DrawKettle, QColor(236, 242, 246), QColor(206, 220, 230)), "ITEM1.BMP") && ok;
    ok = SaveBmp(DrawItemPicture(DrawBlankets, QColor(246, 238, 230), QColor(228, 214, 200)), "ITEM2.BMP") && ok;
    ok = SaveIcon({DrawIcon(16), DrawIcon(32), DrawIcon(48)}, "Rudeza.ico") && ok;
    // The same drawing for the desktop menu, beside Resources in data/desktop.
    ok = QDir().mkpath(g_outDir + "/../desktop") && ok;
    ok = DrawIcon(128).save(g_outDir + "/../desktop/catalog-wizard.png", "PNG") && ok;

    using K = PaneKind;
    ok = SaveBmp(DrawTemplatePicture({{QRectF(0, 0, 1, 1), K::Picture}}), "TPLCOVER.BMP") && ok;
    // The panes tile the page: two texts share the left 60 %, split 0.55 to 0.45, beside a picture
    // in the right 40 %. TPLITEML.BMP below is its mirror image.
    ok = SaveBmp(DrawTemplatePicture({{QRectF(0, 0, 0.6, 0.55), K::Text},
                                      {QRectF(0, 0.55, 0.6, 0.45), K::Text},
                                      {QRectF(0.6, 0, 0.4, 1), K::Picture}}),
                 "TPLITEMR.BMP") && ok;
    ok = SaveBmp(DrawTemplatePicture({{QRectF(0.4, 0, 0.6, 0.55), K::Text},
                                      {QRectF(0.4, 0.55, 0.6, 0.45), K::Text},
                                      {QRectF(0, 0, 0.4, 1), K::Picture}}),
                 "TPLITEML.BMP") && ok;
    ok = SaveBmp(DrawTemplatePicture({{QRectF(0, 0, 1, 1), K::Text}}), "TPLTEXT.BMP") && ok;
    ok = SaveBmp(DrawPaneIcon(K::Text), "PANETEXT.BMP") && ok;
    ok = SaveBmp(DrawPaneIcon(K::Picture), "PANEPICT.BMP") && ok;
    return ok ? 0 : 1;
}
