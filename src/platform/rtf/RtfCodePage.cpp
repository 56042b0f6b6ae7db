/*
 * Turns characters stored as bytes of a Windows code page into UTF-8. A charset number selects a
 * code page, the lead and trail tests tell whether bytes belong together as a pair, and
 * AppendCodePageChar decodes the resulting one or two bytes. Code page 1252 and plain ASCII take a
 * direct path; other input goes through converters and tables that are built on first use and
 * shared by the whole process under one lock.
 */
#include "platform/rtf/RtfCodePage.h"

#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <map>
#include <memory>
#include <mutex>

// Gives 0 for a charset without an entry here, which AppendCodePageChar treats like 1252.
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;   // Mac Roman
    case 128: return 932;    // Shift JIS
    case 129: return 949;    // Hangul
    case 130: return 1361;   // Johab
    case 134: return 936;    // GB2312
    case 136: return 950;    // Big5
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Cyrillic
    case 222: return 874;    // Thai
    case 238: return 1250;   // Eastern European
    case 254: return 437;    // PC 437
    case 255: return 850;    // OEM
    default: return 0;
    }
}

bool IsDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

// In 932 the gap from 0xA0 to 0xDF holds the single-byte half-width katakana, so those bytes must
// not start a pair.
bool IsLeadByte(int codePage, unsigned char b)
{
    switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    case 1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default: return false;
    }
}

// Trail ranges reach into ASCII: 0x5C, the backslash, is a valid second byte in 932. A byte can
// therefore be judged only after its predecessor is known to be a lead byte.
bool IsTrailByte(int codePage, unsigned char b)
{
    switch (codePage) {
    case 932: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    case 936: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
    case 949: return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 950: return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    case 1361: return (b >= 0x31 && b <= 0x7E) || (b >= 0x81 && b <= 0xFE);
    default: return false;
    }
}

namespace {

// The host's name for a Windows code page, as the converter knows it.
std::string ConverterName(int codePage)
{
    switch (codePage) {
    case 10000: return "macintosh";
    case 437:
    case 850:
    case 852:
    case 866: return "IBM" + std::to_string(codePage);
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    default: return "windows-" + std::to_string(codePage);
    }
}

// One decoder per code page, made on first use. Decoding goes through fresh
// calls with the whole character, so the decoders keep no state between calls.
struct Decoders {
    // Guards both maps and also the decoders themselves, since decoding changes their state.
    std::mutex Lock;
    std::map<int, std::unique_ptr<QStringDecoder>> ByCodePage;
    std::map<int, std::array<char32_t, 256>> SingleByteTables;
};

Decoders& AllDecoders()
{
    static Decoders decoders;
    return decoders;
}

// The caller must hold d.Lock. A code page the converter does not know is stored as a null entry,
// so the failed lookup is not repeated and later calls get null at once.
QStringDecoder* DecoderFor(Decoders& d, int codePage)
{
    auto it = d.ByCodePage.find(codePage);
    if (it == d.ByCodePage.end()) {
        auto decoder = std::make_unique<QStringDecoder>(ConverterName(codePage).c_str());
        if (!decoder->isValid())
            decoder.reset();
        it = d.ByCodePage.emplace(codePage, std::move(decoder)).first;
    }
    return it->second.get();
}

char32_t DecodeBytes(QStringDecoder& decoder, const char* bytes, int count)
{
    QString s = decoder.decode(QByteArrayView(bytes, count));
    // A lone lead byte would otherwise stay pending and join the next call's bytes.
    decoder.resetState();
    if (s.isEmpty())
        return 0xFFFD;
    // A character beyond U+FFFF arrives as two UTF-16 units: 0xD840 and 0xDC0B combine to U+2000B.
    if (s.size() >= 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

} // namespace

// A negative trail means a single-byte character. For example, code page 932 with lead 0x82 and
// trail 0xA0 appends U+3042.
void AppendCodePageChar(std::string& out, int codePage, int lead, int trail)
{
    if (codePage == 1252 || codePage <= 0 || (lead < 0x80 && trail < 0)) {
        AppendUtf8(out, CodePointFromAnsi(static_cast<unsigned char>(lead)));
        return;
    }
    Decoders& d = AllDecoders();
    std::lock_guard guard(d.Lock);
    QStringDecoder* decoder = DecoderFor(d, codePage);
    // Without a converter each byte is read as Windows-1252, so the text keeps a character for it.
    if (!decoder) {
        AppendUtf8(out, CodePointFromAnsi(static_cast<unsigned char>(lead)));
        if (trail >= 0)
            AppendUtf8(out, CodePointFromAnsi(static_cast<unsigned char>(trail)));
        return;
    }
    if (trail >= 0) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char32_t cp = DecodeBytes(*decoder, pair, 2);
        AppendUtf8(out, cp < 0x20 ? char32_t(0xFFFD) : cp);   // some converters substitute U+001A
        return;
    }
    // The first single byte of a code page decodes all 256 values at once; later ones are only a
    // table lookup.
    auto table = d.SingleByteTables.find(codePage);
    if (table == d.SingleByteTables.end()) {
        std::array<char32_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            t[b] = b < 0x80 && !IsDoubleByteCodePage(codePage) ? char32_t(b) : DecodeBytes(*decoder, &byte, 1);
        }
        table = d.SingleByteTables.emplace(codePage, t).first;
    }
    AppendUtf8(out, table->second[static_cast<unsigned char>(lead)]);
}
