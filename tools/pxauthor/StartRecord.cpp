/*
 * Writes small text records to files named by environment variables, and does nothing for a
 * variable that is unset or empty. A start replaces its record, while reloads are appended to
 * theirs.
 */
#include "StartRecord.h"

#include "platform/WinPath.h"

#include <cstdio>
#include <cstdlib>

bool RecordStartIfAsked(const std::string& titleArgument)
{
    const char* record = std::getenv(RecordVariable);
    if (record && *record) {
        const std::string text = titleArgument + "\n" + CurrentDirectory() + "\n";
        // Binary mode keeps the line ends as plain LF on Windows too.
        FILE* f = std::fopen(record, "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size())
            std::fprintf(stderr, "PXAuthor: cannot write %s\n", record);
        if (f)
            std::fclose(f);
    }
    // Asked for separately: the answer does not depend on whether a record was wanted or written.
    return std::getenv(ExitAtOnceVariable) != nullptr;
}

void RecordReloadIfAsked(const std::string& titleFile)
{
    const char* record = std::getenv(ReloadRecordVariable);
    if (!record || !*record)
        return;
    const std::string line = titleFile + "\n";
    FILE* f = std::fopen(record, "ab");
    if (!f || std::fwrite(line.data(), 1, line.size(), f) != line.size())
        std::fprintf(stderr, "PXAuthor: cannot write %s\n", record);
    if (f)
        std::fclose(f);
}
