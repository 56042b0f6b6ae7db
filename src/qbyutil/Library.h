#pragma once
// The authoring library for callers inside the program: UTF-8 strings in and
// out (the library takes and gives Windows-1252), the handles it gives held
// by objects that release them, and its refusals raised as RuntimeError with
// the library's error number and text. The C interface (qbyutil.h) stays as
// it is for programs outside. Header only: each caller links qbyutil.
#include "platform/CodePage.h"
#include "platform/RuntimeError.h"
#include "platform/StringFromPointer.h"
#include "qbyutil/qbyutil.h"

#include <cstdint>
#include <string>
#include <utility>

namespace qby {

// Starts the library; called once, first thing at start-up.
inline void Start() { QuenbyDLL(); }

// The full Windows path of a registered program ("vb32.exe"); "" when it is
// not registered or the installation has no registration file.
inline std::string RegisteredProgramPath(const std::string& program)
{
    const char* address = nullptr;
    std::int32_t length = 0;
    if (!GetAppPath(AnsiFromUtf8(program).c_str(), &address, &length))
        return {};
    std::string path = StringFromPointer(address, length);
    if (!path.empty() && path.back() == '\0')
        path.pop_back();  // the length counts the terminating zero
    return Utf8FromAnsi(path);
}

// A topic as the library imports it from an RTF file's bytes (or plain text).
struct ImportedTopic {
    std::string Text;              // topic text (7-bit RTF, the same in UTF-8)
    std::int32_t NsrPosition = 0;  // bytes of the header and the non-scrolling paragraphs
    std::int32_t Paragraphs = 0;
    std::int32_t NsrParagraphs = 0;
    std::int32_t Footnotes = 0;
    std::int32_t Characters = 0;   // of visible text, in code points
    std::int32_t Pictures = 0;     // skipped
    std::int32_t CodePage = 1252;  // of the source
    bool WasRtf = false;
    bool Malformed = false;        // malformed RTF gives the text that could be recovered
};

inline ImportedTopic ImportTopic(const std::string& rtf)
{
    ImportedTopic topic;
    const char* address = nullptr;
    std::int32_t length = 0, wasRtf = 0, malformed = 0, reserved[4] = {};
    const std::int32_t handle =
        TopicImportString(rtf.c_str(), &address, &length, &topic.NsrPosition, &topic.Paragraphs, &topic.NsrParagraphs,
                          &topic.Footnotes, &topic.Characters, &topic.Pictures, &topic.CodePage, &wasRtf, &malformed,
                          &reserved[0], &reserved[1], &reserved[2], &reserved[3]);
    topic.Text = StringFromPointer(address, length);
    topic.WasRtf = wasRtf != 0;
    topic.Malformed = malformed != 0;
    if (handle > 0)
        TopicImportStringClose(handle);
    return topic;
}

// The footnote values of a topic in a topic file.
struct TopicFootnotes {
    std::string ContextString, Title, EntryMacros, Keywords, GroupList;
};

// Writes one topic as the RTF file named (a Windows path); raises 75 when the
// file cannot be written.
inline void EmitTopicFile(const std::string& fileName, const std::string& text, std::int32_t nsrPosition,
                          const TopicFootnotes& v)
{
    if (!TopicEmitRtfFile(AnsiFromUtf8(text).c_str(), AnsiFromUtf8(v.ContextString).c_str(),
                          AnsiFromUtf8(v.Title).c_str(), AnsiFromUtf8(v.EntryMacros).c_str(),
                          AnsiFromUtf8(v.Keywords).c_str(), AnsiFromUtf8(v.GroupList).c_str(),
                          AnsiFromUtf8(fileName).c_str(), nsrPosition))
        RaiseError(ErrPathFileAccess, "the topic file " + fileName + " could not be written");
}

// An open placeholder file: Add appends placeholders, Close writes the file.
// One not closed is released unwritten when it goes.
class PlaceholderFile {
public:
    explicit PlaceholderFile(const std::string& fileName)
        : m_handle(TopicOpenDummyFile(AnsiFromUtf8(fileName).c_str())), m_name(fileName)
    {
        if (m_handle <= 0)
            RaiseError(ErrPathFileAccess, "the placeholder file " + fileName + " could not be created");
    }
    ~PlaceholderFile()
    {
        if (m_handle > 0)
            TopicCloseDummyFile(m_handle);
    }
    PlaceholderFile(const PlaceholderFile&) = delete;
    PlaceholderFile& operator=(const PlaceholderFile&) = delete;

    void Add(const TopicFootnotes& v, const std::string& embeddedWindow, std::int32_t nonScrolling)
    {
        if (!TopicDummy(m_handle, AnsiFromUtf8(v.ContextString).c_str(), AnsiFromUtf8(v.Title).c_str(),
                        AnsiFromUtf8(v.EntryMacros).c_str(), AnsiFromUtf8(v.Keywords).c_str(),
                        AnsiFromUtf8(v.GroupList).c_str(), AnsiFromUtf8(embeddedWindow).c_str(), nonScrolling))
            RaiseError(ErrPathFileAccess, "a placeholder topic could not be added to " + m_name);
    }
    void Close()
    {
        const std::int32_t handle = std::exchange(m_handle, 0);
        if (!TopicCloseDummyFile(handle))
            RaiseError(ErrPathFileAccess, "the placeholder file " + m_name + " could not be written");
    }

private:
    std::int32_t m_handle;
    std::string m_name;
};

// Form files. Each routine raises the library's error (FormLastError) when it refuses.
[[noreturn]] inline void RaiseFormError()
{
    const char* address = nullptr;
    std::int32_t length = 0;
    const std::int32_t number = FormLastError(&address, &length);
    const std::string text = Utf8FromAnsi(StringFromPointer(address, length));
    throw RuntimeError(number ? number : ErrPathFileAccess, text.empty() ? ErrorText(number) : text);
}

inline std::int32_t OpenForm(const std::string& path)
{
    const std::int32_t form = FormOpen(AnsiFromUtf8(path).c_str());
    if (form == 0)
        RaiseFormError();
    return form;
}

inline void SetFormValue(std::int32_t form, const std::string& className, const std::string& control,
                         const std::string& property, const std::string& value)
{
    if (!FormSetProperty(form, className.c_str(), control.c_str(), property.c_str(), AnsiFromUtf8(value).c_str()))
        RaiseFormError();
}

inline std::string FormValue(std::int32_t form, const std::string& className, const std::string& control,
                             const std::string& property)
{
    const char* address = nullptr;
    std::int32_t length = 0;
    if (!FormGetProperty(form, className.c_str(), control.c_str(), property.c_str(), &address, &length))
        RaiseFormError();
    return StringFromPointer(address, length);
}

// Writes the edits and releases the handle.
inline void CloseForm(std::int32_t form)
{
    if (!FormClose(form))
        RaiseFormError();
}

}  // namespace qby
