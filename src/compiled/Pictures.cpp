/*
 * Recognises a picture by its first bytes and reads its width and height straight from the header,
 * without decoding. CheckPicture asks PictureKind for the format, hands the bytes to that format's
 * size reader, and then holds the result against the byte and side limits. The size readers return
 * nullopt where the header is cut short or malformed, which CheckPicture turns into NotAPicture.
 * PictureFaultText words the resulting PictureCheck for the reader.
 */
#include "compiled/Pictures.h"

#include "compiled/TitleData.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

// Baggage is read under the title's value limit, so raising kMaxPictureBytes above it would accept
// pictures whose bytes could not be fetched.
static_assert(kMaxPictureBytes <= static_cast<std::size_t>(kMaxTitleValueBytes),
              "a picture the player shows is one it reads");

namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed. None of these
// readers checks bounds, so callers test the length first.
std::uint32_t Byte(const std::string& b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
std::uint32_t Le16(const std::string& b, std::size_t at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
std::uint32_t Be16(const std::string& b, std::size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
std::uint32_t Le32(const std::string& b, std::size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
std::uint32_t Be32(const std::string& b, std::size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

struct Size {
    // Wide enough for PNG's unsigned 32-bit sides and for the absolute value of the lowest 32-bit
    // BMP height.
    long long width = 0, height = 0;
};

std::optional<Size> BmpSize(const std::string& b)
{
    // The longer header's height starts at offset 22 and takes 4 bytes, hence 26.
    if (b.size() < 26)
        return std::nullopt;
    const std::uint32_t header = Le32(b, 14);
    if (header == 12)  // the old core header: 16-bit sizes
        return Size{Le16(b, 18), Le16(b, 20)};
    // Rows from the top down have a negative height.
    return Size{std::llabs(static_cast<std::int32_t>(Le32(b, 18))), std::llabs(static_cast<std::int32_t>(Le32(b, 22)))};
}

std::optional<Size> PngSize(const std::string& b)
{
    // IHDR has to be the first chunk: 8 signature bytes and 4 length bytes put its name at 12, its
    // width at 16 and its height at 20.
    if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    return Size{Be32(b, 16), Be32(b, 20)};
}

std::optional<Size> GifSize(const std::string& b)
{
    if (b.size() < 10)
        return std::nullopt;
    return Size{Le16(b, 6), Le16(b, 8)};
}

// Hops from segment to segment: an FF E0 at offset 2 with length 16 puts the next marker at 2 + 2
// + 16 = 20.
std::optional<Size> JpegSize(const std::string& b)
{
    // The markers after the start of the image, each with its length, up to the frame header.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (Byte(b, at) != 0xFF)
            return std::nullopt;
        const std::uint32_t marker = Byte(b, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone; reading a length after them would throw the walk off.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)  // the end, or the scan, before any frame
            return std::nullopt;
        const std::uint32_t length = Be16(b, at + 2);
        // C4, C8 and CC lie within the range of the frame markers but carry no frame size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size() || length < 7)
                return std::nullopt;
            // The frame header stores the height before the width.
            return Size{Be16(b, at + 7), Be16(b, at + 5)};
        }
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::string PictureKind(const std::string& bytes)
{
    if (bytes.size() >= 14 && bytes.compare(0, 2, "BM") == 0)
        return "BMP";
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "PNG";
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return "JPEG";
    if (bytes.size() >= 6 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0))
        return "GIF";
    return "";
}

PictureCheck CheckPicture(const std::string& bytes)
{
    PictureCheck check;
    check.kind = PictureKind(bytes);
    std::optional<Size> size;
    if (check.kind == "BMP")
        size = BmpSize(bytes);
    else if (check.kind == "PNG")
        size = PngSize(bytes);
    else if (check.kind == "JPEG")
        size = JpegSize(bytes);
    else if (check.kind == "GIF")
        size = GifSize(bytes);
    if (!size || size->width <= 0 || size->height <= 0) {
        check.fault = PictureFault::NotAPicture;
        return check;
    }
    // Clamped so that the cast to int cannot overflow: a PNG width of 4294967295 becomes
    // 1073741824, still far over kMaxPictureSide.
    check.width = static_cast<int>(std::min<long long>(size->width, 1LL << 30));
    check.height = static_cast<int>(std::min<long long>(size->height, 1LL << 30));
    if (bytes.size() > kMaxPictureBytes)
        check.fault = PictureFault::TooManyBytes;
    else if (check.width > kMaxPictureSide || check.height > kMaxPictureSide)
        check.fault = PictureFault::TooManyPixels;
    return check;
}

std::string PictureFaultText(const PictureCheck& check, std::size_t bytes)
{
    const std::string side = std::to_string(kMaxPictureSide);
    switch (check.fault) {
    case PictureFault::None: return "";
    case PictureFault::NotAPicture: return "is not a picture: the player shows BMP, PNG, JPEG and GIF pictures";
    case PictureFault::TooManyBytes:
        // Rounded up, so that a file one byte over 32 MB is reported as 33 MB and not as the
        // permitted 32.
        return "is too large: it takes " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
               " MB, and the player shows pictures of up to " + std::to_string(kMaxPictureBytes >> 20) + " MB";
    case PictureFault::TooManyPixels:
        return "is too large: it is " + std::to_string(check.width) + " x " + std::to_string(check.height) +
               " pixels, and the player shows pictures of up to " + side + " x " + side + " pixels";
    }
    return "";
}
