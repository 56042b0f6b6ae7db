/*
 * Reads a text file whole into memory and hands it out line by line, and makes the directories of
 * a path. OpenTextInput fills the bytes, and ReadLine moves the position kept beside them forward
 * until AtEndOfFile is true.
 */
#include "player/PlayerFiles.h"

#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/WinPath.h"

TextInputFile OpenTextInput(const std::string& path)
{
    TextInputFile file;
    file.bytes = ReadFileBytes(path);
    return file;
}

bool AtEndOfFile(const TextInputFile& file) { return file.position >= file.bytes.size(); }

std::string ReadLine(TextInputFile& file)
{
    std::string line;
    while (file.position < file.bytes.size()) {
        const char c = file.bytes[file.position++];
        // A line feed with no carriage return before it does not end the line and stays in its
        // text.
        if (c == '\r') {
            if (file.position < file.bytes.size())
                ++file.position;  // the line feed
            break;
        }
        line += c;
    }
    return line;
}

void CreateDirectoryPath(const std::string& given)
{
    std::string path = given;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    std::string remembered;
    try {
        remembered = CurrentDirectory();
    } catch (...) {
    }
    // For "C:\A\B" the loop tries "C:\A" and then "C:\A\B"; "C:" before the first backslash is
    // left out.
    const std::size_t firstSeparator = path.find('\\');
    for (std::size_t pos = path.find('\\', firstSeparator + 1); pos != std::string::npos; pos = path.find('\\', pos + 1)) {
        const std::string directory = path.substr(0, pos);
        try {
            ChangeDriveAndDir(directory);
        } catch (...) {
            try {
                MakeDirectory(directory);
            } catch (...) {
            }
        }
    }
    try {
        ChangeDriveAndDir(remembered);
    } catch (...) {
    }
}
