// The spreadsheet readers on arbitrary bytes: as a CSV file, as an XLSX and
// an ODS package, and the number formats on a code made of the same bytes.
#include "sheets/DelimitedText.h"
#include "sheets/NumberFormat.h"
#include "sheets/ZipSheets.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Sheet csv = ReadDelimited(bytes);
    if (!csv.Error.empty())
        std::abort();  // a text file is always read
    (void)ReadXlsx(bytes);
    (void)ReadXlsx(bytes, "Products");
    (void)ReadOds(bytes);
    if (size >= 8) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        (void)FormatNumber(value, std::string(bytes.substr(8)), (data[0] & 1) != 0);
    }
    return 0;
}
