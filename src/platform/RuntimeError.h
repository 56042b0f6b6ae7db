#pragma once
// The one error type of the system: a Windows runtime error number that callers
// test (76 path not found, 68 device unavailable, 3021 no current record, ...)
// and a text for the user.
#include <stdexcept>
#include <string>

enum ErrorNumber : int {
    ErrFileNotFound = 53,
    ErrFileAlreadyOpen = 55,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrInvalidProcedureCall = 5,
    ErrNoCurrentRecord = 3021,
    ErrDatabaseEngine = 3000,
    ErrDialogCancelled = 32755,
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& text) : std::runtime_error(text), m_number(number) {}
    int number() const noexcept { return m_number; }

private:
    int m_number;
};

// The standard text of a runtime error number ("Path not found" for 76).
std::string ErrorText(int number);

// Throws RuntimeError(number, ErrorText(number)), with detail appended when given.
[[noreturn]] void RaiseError(int number, const std::string& detail = {});
