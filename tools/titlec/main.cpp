// PXCC14N.EXE <title project file>: the title compiler.
#include "tools/titlec/TitleCompiler.h"

#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    LoadDriveTableFromEnvironment();
    InitProgramInfo(argc, argv);
    HandleStopSignals();
    // Copying from argv + 1 drops the program name, so the compiler's first argument is the title
    // project file.
    return RunTitleCompiler(std::vector<std::string>(argv + 1, argv + argc));
}
