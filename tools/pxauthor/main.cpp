// PXAuthor.EXE <title path>: the Title Manager, started with a title's
// project file. The path comes unquoted and may hold blanks: it is the whole
// argument text.
#include "platform/ProgramInfo.h"
#include "StartRecord.h"
#include "TitleManagerWindow.h"
#include "platform/WinPath.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadDriveTableFromEnvironment();
    InitProgramInfo(argc, argv);
    if (RecordStartIfAsked(CommandLineText()))
        return 0;
    TitleManagerWindow window(CommandLineText());
    window.show();
    return app.exec();
}
