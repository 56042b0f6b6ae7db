// The title player runtime. A compiled player is this program with the
// player's layout appended; until the full runtime shows titles, it prints
// the layout it carries for the title named on its command line.
#include "PlayerPayload.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::optional<std::string> layout = ReadPayloadFile("/proc/self/exe");
    if (!layout) {
        std::fprintf(stderr, "This title player carries no layout: build it with the player compiler.\n");
        return 1;
    }
    const std::optional<std::string> text = DescribeLayout(*layout, argc > 1 ? argv[1] : "");
    if (!text) {
        std::fprintf(stderr, "This title player's layout cannot be read.\n");
        return 1;
    }
    std::fputs(text->c_str(), stdout);
    return 0;
}
