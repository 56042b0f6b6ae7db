#pragma once
// The wizard's configuration file, read front to back as a sequence of items.
//
// Item rules:
// - An item ends at a comma or at the end of a line (CR LF, LF or CR).
// - Spaces before an item are skipped. Where only spaces stand before the end
//   of a line (a blank line, or the rest of a line after its last comma) there
//   is no item.
// - An item that begins with a double quote runs to the next double quote,
//   line ends included, and may hold commas; the quotes are not part of it.
//   Whatever stands between the closing quote and the next comma or line end
//   is dropped. Without a closing quote the item runs to the end of the file.
// - The file is Windows-1252 text; items come back as UTF-8.
//
// Values (ReadConfigValue): items that begin with ";" are comments and are
// passed over; a value is the text of the next other item after its first "=",
// spaces at both ends removed (the whole item when it holds no "=").
#include "platform/RuntimeError.h"

#include <cstdint>
#include <string>
#include <string_view>

class ConfigReader {
public:
    // bytes: the whole file; fileName: how error texts name the file.
    ConfigReader(std::string bytes, std::string fileName);

    // Reads the file at a Windows path; a missing file raises 53 (76 for a
    // missing directory), as reading any file does.
    static ConfigReader FromFile(const std::string& path);

    const std::string& fileName() const { return m_fileName; }

    // True when no item is left.
    bool AtEnd();

    // The next raw item. Raises ErrInputPastEndOfFile, with a text that names
    // the file and `what`, when none is left.
    std::string ReadItem(std::string_view what);

    // Drops the file's four leading items, whatever they hold.
    void SkipLeadingItems();

    // The next value (comments passed over). Raises ErrInputPastEndOfFile,
    // naming the file and `what`, when the file ends first.
    std::string ReadConfigValue(std::string_view what = "the next value");

private:
    void SkipBlanks();
    bool AtLineEnd() const;
    void SkipLineEnd();

    std::string m_bytes;
    std::string m_fileName;
    size_t m_pos = 0;
};

// The number that a value's text begins with (optional sign, digits, optional
// decimal point and fraction; 0 when it begins with no number), taken to the
// nearest whole number with a half going to the even neighbour. Digits beyond
// the 64-bit range saturate; callers check the range they need.
std::int64_t ConfigWholeNumber(std::string_view value);

// A flag: true when the number that the value begins with is not 0 (0.4 is
// true, as is -1; "", "0" and "abc" are false).
bool ConfigFlag(std::string_view value);
