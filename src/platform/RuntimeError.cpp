/*
 * Turns an error number into the exception callers catch: RaiseError takes the standard text from
 * ErrorText, adds the detail and throws.
 */
#include "platform/RuntimeError.h"

std::string ErrorText(int number)
{
    switch (number) {
    case ErrInvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrBadFileName: return "Bad file name or number";
    case ErrFileNotFound: return "File not found";
    case ErrFileAlreadyOpen: return "File already open";
    case ErrDeviceUnavailable: return "Device unavailable";
    case ErrPermissionDenied: return "Permission denied";
    case ErrPathFileAccess: return "Path/File access error";
    case ErrPathNotFound: return "Path not found";
    case ErrNoCurrentRecord: return "No current record.";
    case ErrDialogCancelled: return "Cancel was selected.";
    // Numbers without a case here, such as 3022, share this general text, so only the detail tells
    // their cause.
    default: return "Application-defined or object-defined error";
    }
}

void RaiseError(int number, const std::string& detail)
{
    // Number 76 with detail "Q:\X" gives "Path not found: Q:\X".
    std::string text = ErrorText(number);
    if (!detail.empty())
        text += ": " + detail;
    throw RuntimeError(number, text);
}
