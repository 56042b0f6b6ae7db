// The C interface of the form-file routines: open form files by handle, the
// file I/O, the side file. The parsing and editing is FormFile.
#include "forms/FormFile.h"
#include "forms/FormProperties.h"
#include "qbyutil/SafeWrite.h"
#include "qbyutil/qbyutil.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include <map>

namespace {

struct OpenForm {
    std::string windowsPath;  // full, UTF-8
    FormDocument doc;
    bool changed = false;
    // The side file that new text records go to.
    std::string sideName;
    bool sideLoaded = false;
    std::string sideBytes;
    bool sideChanged = false;
    std::string value;  // what FormGetProperty handed out last
};

struct FormState {
    std::map<int32_t, OpenForm> forms;
    int32_t nextHandle = 1;
    int32_t errorNumber = 0;
    std::string errorText;
};

FormState& State()
{
    static FormState state;
    return state;
}

// Everything the routines refuse travels as a RuntimeError to the C boundary.
[[noreturn]] void Refuse(int number, const std::string& text) { throw RuntimeError(number, text); }

void Require(const char* s, const char* what)
{
    if (!s)
        Refuse(ErrInvalidProcedureCall, std::string("no ") + what + " given");
}

OpenForm& FormOf(int32_t handle)
{
    const auto it = State().forms.find(handle);
    if (it == State().forms.end())
        Refuse(ErrInvalidProcedureCall, "no open form file has the handle " + std::to_string(handle));
    return it->second;
}

std::string DirectoryOf(const std::string& fullWindowsPath)
{
    const std::size_t pos = fullWindowsPath.find_last_of('\\');
    return fullWindowsPath.substr(0, pos);
}

std::string SidePath(const OpenForm& form, const std::string& sideName)
{
    return DirectoryOf(form.windowsPath) + "\\" + Utf8FromAnsi(sideName);
}

// The bytes of a side file; "" for one that does not exist yet.
std::string ReadSideFile(const std::string& windowsPath, bool mustExist)
{
    if (!mustExist && !FileExists(windowsPath))
        return {};
    return ReadFileBytes(windowsPath);
}

void LoadSide(OpenForm& form)
{
    if (form.sideLoaded)
        return;
    form.sideBytes = ReadSideFile(SidePath(form, form.sideName), false);
    form.sideLoaded = true;
}

int BlockOf(const OpenForm& form, const std::string& className, const std::string& control)
{
    const int block = FindFormBlock(form.doc, className, control);
    if (block < 0)
        Refuse(ErrControlNotFound, "the form has no " + Utf8FromAnsi(className) + " named " + Utf8FromAnsi(control));
    return block;
}

// The property's value as the caller sets it: a literal as written, a text
// record of a side file as its text.
std::string ValueOf(OpenForm& form, const std::string& written)
{
    const std::optional<SideFileReference> ref = ParseSideFileReference(written);
    if (!ref || !ref->isText)
        return written;
    std::optional<std::string> text;
    const std::string shown = Utf8FromAnsi(ref->fileName);
    if (EqualsNoCase(ref->fileName, form.sideName)) {
        // Records appended since FormOpen are only in memory until FormClose.
        LoadSide(form);
        text = ReadSideRecord(form.sideBytes, ref->offset);
    } else {
        const std::string other = ReadSideFile(SidePath(form, ref->fileName), true);
        text = ReadSideRecord(other, ref->offset);
    }
    if (!text)
        Refuse(ErrInvalidFileFormat, "the side file " + shown + " has no record at " + written);
    return *text;
}

// True when the property line's value reads as the value: the same
// literal, or a text record of the side file holding that text.
bool SameValue(OpenForm& form, const std::string& written, const std::string& value)
{
    if (written == value)
        return true;
    const std::optional<SideFileReference> ref = ParseSideFileReference(written);
    if (!ref || !ref->isText)
        return false;
    try {
        return ValueOf(form, written) == value;
    } catch (const std::exception&) {
        return false;   // a record that is not there reads as no value
    }
}

int32_t Open(const std::string& path)
{
    if (path.empty())
        Refuse(ErrFileNotFound, "no form file named");
    OpenForm form;
    form.windowsPath = FullWindowsPath(path);
    const std::string bytes = ReadFileBytes(form.windowsPath);
    FormParseError error;
    std::optional<FormDocument> doc = ParseFormFile(bytes, &error);
    if (!doc)
        Refuse(ErrInvalidFileFormat, form.windowsPath + " line " + std::to_string(error.line) + ": " + error.message);
    form.doc = std::move(*doc);
    form.sideName = SideFileNameFor(form.doc, AnsiFromUtf8(FileNamePart(form.windowsPath)));
    FormState& s = State();
    const int32_t handle = s.nextHandle++;
    s.forms.emplace(handle, std::move(form));
    return handle;
}

void Set(int32_t handle, const std::string& className, const std::string& control, const std::string& property,
         const std::string& value)
{
    OpenForm& form = FormOf(handle);
    const int block = BlockOf(form, className, control);
    if (!IsFormPropertyName(property))  // a line the file could not read back
        Refuse(ErrInvalidProcedureCall, "\"" + Utf8FromAnsi(property) + "\" is no property name");
    const std::optional<FormPropertyLine> line = FindFormProperty(form.doc, block, property);
    // A value set back as it reads leaves its line as it is: a literal as
    // written (whatever kind of literal), a text as its record holds it.
    if (line && SameValue(form, line->value, value))
        return;
    std::string written = FormValueAsWritten(property, value);
    if (line && line->value == written)
        return;
    if (!IsFormLiteral(written)) {
        LoadSide(form);
        const std::uint32_t offset = static_cast<std::uint32_t>(form.sideBytes.size());
        form.sideBytes += MakeSideRecord(value);
        form.sideChanged = true;
        written = FormatSideFileReference(form.sideName, offset);
    }
    if (line)
        ReplaceFormValue(form.doc, *line, written);
    else
        AddFormProperty(form.doc, block, property, written);
    form.changed = true;
}

const std::string& Get(int32_t handle, const std::string& className, const std::string& control, const std::string& property)
{
    OpenForm& form = FormOf(handle);
    const int block = BlockOf(form, className, control);
    const std::optional<FormPropertyLine> line = FindFormProperty(form.doc, block, property);
    if (!line)
        Refuse(ErrPropertyNotFound, Utf8FromAnsi(control) + " has no property " + Utf8FromAnsi(property));
    form.value = ValueOf(form, line->value);
    return form.value;
}

void Close(int32_t handle)
{
    OpenForm form = std::move(FormOf(handle));
    State().forms.erase(handle);
    // Form files are a player project's sources, made again from the
    // templates at every Finish and read by the compile a moment later: the
    // replacement is atomic (a failed write leaves the old file) but not
    // forced to the disk, as the files they were written beside are not.
    if (form.sideChanged)
        ReplaceFileContents(SidePath(form, form.sideName), form.sideBytes, false);
    if (form.changed)
        ReplaceFileContents(form.windowsPath, FormFileBytes(form.doc), false);
}

// Runs one routine: clears the last error, turns every failure into 0 and the error.
template <typename Body>
int32_t Guarded(Body body)
{
    FormState& s = State();
    s.errorNumber = 0;
    s.errorText.clear();
    try {
        body();
        return 1;
    } catch (const RuntimeError& e) {
        s.errorNumber = e.number();
        s.errorText = AnsiFromUtf8(e.what());
    } catch (const std::exception& e) {
        s.errorNumber = ErrPathFileAccess;
        s.errorText = AnsiFromUtf8(e.what());
    }
    return 0;
}

}  // namespace

extern "C" int32_t FormOpen(const char* path)
{
    int32_t handle = 0;
    Guarded([&] {
        Require(path, "path");
        handle = Open(Utf8FromAnsi(path));
    });
    return handle;
}

extern "C" int32_t FormSetProperty(int32_t form, const char* className, const char* control, const char* property,
                                   const char* value)
{
    return Guarded([&] {
        Require(className, "class");
        Require(control, "control");
        Require(property, "property");
        Require(value, "value");
        Set(form, className, control, property, value);
    });
}

extern "C" int32_t FormGetProperty(int32_t form, const char* className, const char* control, const char* property,
                                   const char** address, int32_t* length)
{
    const char* outAddress = nullptr;
    int32_t outLength = 0;
    const int32_t ok = Guarded([&] {
        Require(className, "class");
        Require(control, "control");
        Require(property, "property");
        const std::string& value = Get(form, className, control, property);
        outAddress = value.c_str();
        outLength = static_cast<int32_t>(value.size());
    });
    if (address)
        *address = outAddress;
    if (length)
        *length = outLength;
    return ok;
}

extern "C" int32_t FormClose(int32_t form)
{
    return Guarded([&] { Close(form); });
}

extern "C" int32_t FormLastError(const char** address, int32_t* length)
{
    const FormState& s = State();
    if (address)
        *address = s.errorText.empty() ? nullptr : s.errorText.c_str();
    if (length)
        *length = static_cast<int32_t>(s.errorText.size());
    return s.errorNumber;
}
