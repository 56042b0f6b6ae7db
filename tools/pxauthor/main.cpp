// PXAuthor.EXE [title path]: the Title Manager. Alone it shows its opening
// screen; with a title's project file it opens that title, or hands it to the
// running Title Manager that has it open and ends. The path comes as one
// argument, or unquoted in several (StartArguments.h).
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/widgets/QtUi.h"
#include "tools/pxauthor/CommandLine.h"
#include "tools/pxauthor/StartArguments.h"
#include "tools/pxauthor/StartRecord.h"
#include "tools/pxauthor/TitleChannel.h"
#include "tools/pxauthor/TitleManagerShell.h"
#include "tools/pxauthor/WizardHandOver.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // --import and --build run without a window.
    if (const std::vector<std::string> args(argv + 1, argv + argc); IsCommandLineRun(args)) {
        QCoreApplication app(argc, argv);
        LoadDriveTableFromEnvironment();
        InitProgramInfo(argc, argv);
        return RunCommandLine(args, std::cout, std::cerr);
    }
    QApplication app(argc, argv);
    LoadDriveTableFromEnvironment();
    InitProgramInfo(argc, argv);
    if (RecordStartIfAsked(CommandLineText()))
        return 0;

    const std::string titleFile = TitleFromArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!titleFile.empty() && HandTitleToRunningManager(titleFile))
        return 0;
    // Started by a wizard that a Title Manager started: the title goes back to it.
    if (!titleFile.empty() && HandTitleBackToStarter(titleFile))
        return 0;

    SetUi(std::make_unique<QtUi>());
    TitleManagerShell shell;
    if (titleFile.empty())
        shell.ShowOpeningScreen();
    else if (!shell.ShowTitle(titleFile))
        return 0;
    return app.exec();
}
