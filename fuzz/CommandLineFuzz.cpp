// Windows command-line splitting on arbitrary text; any argument quoted by
// QuoteArgument comes back unchanged.
#include "platform/Process.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Splits the input, rebuilds a line from the quoted pieces and splits that again. The input a b
// yields prog.exe, a, b and, as one argument, the whole a b, so four must return in that order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> arguments = SplitCommandLine(text);
    std::string line = "prog.exe";
    for (const std::string& argument : arguments)
        line += " " + QuoteArgument(argument);
    // A text holding a NUL is replaced by an empty argument.
    const std::string whole(text.find('\0') == std::string_view::npos ? text : std::string_view());
    line += " " + QuoteArgument(whole);
    std::vector<std::string> expected{"prog.exe"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    expected.push_back(whole);
    if (SplitCommandLine(line) != expected)
        std::abort();
    return 0;
}
