/*
 * Reads and writes the hot spot lines that follow a BMP's own bytes. ReadHotSpots uses the size in
 * the BMP header to find the trailer, checks the marker there, then takes one spot from each
 * well-formed line. AppendHotSpots writes the same form at the end of the bytes it gets.
 */
#include "HotSpots.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

std::size_t BmpSize(const std::string& bytes)
{
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M')
        return 0;
    std::uint32_t size = 0;
    // The size is stored low byte first: bytes 36 10 00 00 (hex) give 0x1036, or 4150. The cast to
    // unsigned char keeps a byte of 0x80 or more from being sign-extended over the others.
    for (int i = 0; i < 4; ++i)
        size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 + i])) << (8 * i);
    return size;
}

bool TakeNumber(std::string_view& line, int& out)
{
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), out);
    if (error != std::errc() || end == line.data())
        return false;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    // A space must follow each number, so "10 20 30 40" fails at the height: no context string
    // comes after it.
    return !line.empty() && line.front() == ' ';
}

}  // namespace

std::vector<HotSpot> ReadHotSpots(const std::string& pictureBytes)
{
    const std::size_t at = BmpSize(pictureBytes);
    const std::size_t markerSize = std::strlen(kHotSpotMarker);
    // The size test comes before compare, which throws when its start lies past the end.
    if (at == 0 || at > pictureBytes.size() || pictureBytes.compare(at, markerSize, kHotSpotMarker) != 0)
        return {};
    std::vector<HotSpot> spots;
    std::string_view rest = std::string_view(pictureBytes).substr(at + markerSize);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        HotSpot s;
        if (!TakeNumber(line, s.left) || !TakeNumber(line, s.top) || !TakeNumber(line, s.width) || !TakeNumber(line, s.height))
            continue;
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        if (s.left < 0 || s.top < 0 || s.width <= 0 || s.height <= 0 || line.empty())
            continue;
        s.target = std::string(line);
        spots.push_back(std::move(s));
    }
    return spots;
}

std::string AppendHotSpots(const std::string& bmpBytes, const std::vector<HotSpot>& spots)
{
    std::string out = bmpBytes + kHotSpotMarker;
    for (const HotSpot& s : spots)
        out += std::to_string(s.left) + " " + std::to_string(s.top) + " " + std::to_string(s.width) + " " +
               std::to_string(s.height) + " " + s.target + "\r\n";
    return out;
}
