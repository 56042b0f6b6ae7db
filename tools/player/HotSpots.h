#pragma once
// Hot spots of a title's pictures. A picture with hot spots (the catalog's
// ".SHG" pictures) is a BMP picture followed, after the bytes its header
// counts (bfSize), by
//
//   PXHOTSPOTS 1<CR><LF>
//   <left> <top> <width> <height> <context string><CR><LF>    one line a hot spot
//
// in the picture's pixels; a click on the area jumps to the topic of that
// context string. Picture readers stop at the BMP's end, so the file shows
// as a plain picture wherever hot spots mean nothing.
#include <string>
#include <vector>

struct HotSpot {
    int left = 0, top = 0, width = 0, height = 0;  // picture pixels
    std::string target;                             // context string
    bool operator==(const HotSpot&) const = default;
};

inline constexpr char kHotSpotMarker[] = "PXHOTSPOTS 1\r\n";

// The hot spots that the picture's bytes carry; none when it has no trailer.
// Lines that are not of the form above (a bad number, an empty area, no
// context string) are left out.
std::vector<HotSpot> ReadHotSpots(const std::string& pictureBytes);

// The picture's bytes (a BMP without trailer) with the hot spots appended.
std::string AppendHotSpots(const std::string& bmpBytes, const std::vector<HotSpot>& spots);
