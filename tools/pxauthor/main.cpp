// PXAuthor.EXE <title path>: the Title Manager, started with a title's
// project file. The path comes unquoted and may hold blanks: it is the whole
// argument text.
#include "MainWindow.h"
#include "StartRecord.h"
#include "TitleManagerWindow.h"
#include "authoring/OpenTitle.h"
#include "platform/FileOps.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/widgets/QtUi.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadDriveTableFromEnvironment();
    InitProgramInfo(argc, argv);
    if (RecordStartIfAsked(CommandLineText()))
        return 0;
    SetUi(std::make_unique<QtUi>());

    // A title that opens gets the main window; otherwise the window that
    // names what was given (after the reason it did not open).
    const std::string titleFile = CommandLineText();
    OpenTitle title;
    if (!titleFile.empty() && FileExists(titleFile)) {
        const Outcome opened = title.Open(titleFile);
        if (opened.Ok()) {
            if (title.ReadOnly())
                MsgBox(title.ReadOnlyNotice(), kTitleManagerCaption, MsgButtons::OK, MsgIcon::Information);
            MainWindow window(title);
            window.show();
            return app.exec();
        }
        ShowOutcome(opened);
    }
    TitleManagerWindow window(titleFile);
    window.show();
    return app.exec();
}
