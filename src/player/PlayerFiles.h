#pragma once
// Reading a text file line by line, and making a directory path.
#include <cstddef>
#include <string>

// A text file open for reading: its bytes and the read position.
struct TextInputFile {
    std::string bytes;
    std::size_t position = 0;
};

// Opens the file (Windows path) for reading: 53 when it is missing, 76 when
// its directory is.
TextInputFile OpenTextInput(const std::string& path);
bool AtEndOfFile(const TextInputFile& file);

// The next line without its terminator: the bytes up to a carriage return,
// whose next character (the line feed) is read and dropped. A last line
// without terminator ends at the end of the file.
std::string ReadLine(TextInputFile& file);

// Creates every missing directory along the path: each text before a
// backslash after the first one is tried as the current directory and made
// when that fails. Errors are ignored; the current directory is the one it
// was before.
void CreateDirectoryPath(const std::string& path);
