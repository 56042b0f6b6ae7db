#pragma once
// Registered programs of the installation: the registration file
// "Pandrel.reg" in the authoring root names each program's path.
#include <optional>
#include <string>

inline constexpr const char* kRegistrationFileName = "Pandrel.reg";

// The host path of the registration file: $PANDREL_REGISTRY when set, else
// "Pandrel.reg" two levels above the directory this library was loaded from.
std::string RegistrationFileHost();

// The full Windows path (UTF-8) registered for the program (compared ignoring
// case) in the registration file's text; relative paths are taken from
// fileDirectory, a Windows path. Nothing when the program is not there.
std::optional<std::string> LookUpRegisteredProgram(const std::string& fileText, const std::string& fileDirectory,
                                                   const std::string& program);
