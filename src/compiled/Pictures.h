#pragma once
// The pictures a title's player shows: BMP, PNG, JPEG and GIF files of at
// most kMaxPictureBytes and at most kMaxPictureSide pixels wide and high.
// Decoded, such a picture stays within the memory the player lets one
// picture take (four bytes a pixel, within Qt's image allocation limit of
// 256 MB), and its file within what the player reads of a baggage file
// (kMaxTitleValueBytes). The Title Manager refuses larger pictures; the
// player says it cannot show one.
#include <cstddef>
#include <string>

inline constexpr std::size_t kMaxPictureBytes = std::size_t(32) << 20;
inline constexpr int kMaxPictureSide = 8000;

enum class PictureFault { None, NotAPicture, TooManyBytes, TooManyPixels };

struct PictureCheck {
    PictureFault fault = PictureFault::None;
    std::string kind;  // "BMP", "PNG", "JPEG", "GIF"; "" for none
    int width = 0;     // pixels, from the file's header
    int height = 0;
};

// The kind of picture the bytes are (by their first bytes): "BMP", "PNG",
// "JPEG", "GIF"; "" for anything else.
std::string PictureKind(const std::string& bytes);

// What the player makes of the bytes of a picture file, from its header
// alone (nothing is decoded): a file of a kind it does not show, or whose
// header gives no size, is no picture.
PictureCheck CheckPicture(const std::string& bytes);

// Why the player cannot show the picture, as the end of a sentence
// ("is 9000 x 600 pixels, and the player shows pictures of up to 8000 x 8000
// pixels"); "" when it can.
std::string PictureFaultText(const PictureCheck& check, std::size_t bytes);
