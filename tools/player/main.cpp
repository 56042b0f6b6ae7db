// The title player runtime. A compiled player is this program with the
// player's layout appended (PlayerPayload.h); it is started as
// "<player exe> <title base path>". "/layout" prints the layout it carries.
#include "PlayerPayload.h"
#include "TitlePlayer.h"

#include "platform/ProgramInfo.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "platform/widgets/QtUi.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const std::optional<std::string> layout = ReadPayloadFile("/proc/self/exe");
    if (!layout) {
        std::fprintf(stderr, "This title player carries no layout: build it with the player compiler.\n");
        return kPlayerNoLayout;
    }
    if (argc == 3 && UpperCase(argv[1]) == "/LAYOUT") {
        const std::optional<std::string> text = DescribeLayout(*layout, argv[2]);
        if (!text) {
            std::fprintf(stderr, "This title player's layout cannot be read.\n");
            return kPlayerNoLayout;
        }
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    LoadDriveTableFromEnvironment();
    InitProgramInfo(argc, argv);
    SetUi(std::make_unique<QtUi>());
    TitlePlayer player(DesktopPlayerServices());
    if (const int status = player.Start(*layout, CommandLineText()))
        return status;
    return app.exec();
}
