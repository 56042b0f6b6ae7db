#include "player/FormEdits.h"

#include "platform/CodePage.h"
#include "platform/RuntimeError.h"
#include "platform/StringFromPointer.h"
#include "qbyutil/qbyutil.h"

namespace {

[[noreturn]] void RaiseLibraryError()
{
    const char* address = nullptr;
    std::int32_t length = 0;
    const std::int32_t number = FormLastError(&address, &length);
    std::string text = StringFromPointer(address, length);
    throw RuntimeError(number ? number : ErrPathFileAccess, text.empty() ? ErrorText(number) : text);
}

}  // namespace

std::int32_t OpenFormFile(const std::string& path)
{
    const std::int32_t form = FormOpen(AnsiFromUtf8(path).c_str());
    if (form == 0)
        RaiseLibraryError();
    return form;
}

void SetFormProperty(std::int32_t form, const std::string& className, const std::string& control, const std::string& property,
                     const std::string& value)
{
    if (!FormSetProperty(form, className.c_str(), control.c_str(), property.c_str(), AnsiFromUtf8(value).c_str()))
        RaiseLibraryError();
}

std::string GetFormProperty(std::int32_t form, const std::string& className, const std::string& control,
                            const std::string& property)
{
    const char* address = nullptr;
    std::int32_t length = 0;
    if (!FormGetProperty(form, className.c_str(), control.c_str(), property.c_str(), &address, &length))
        RaiseLibraryError();
    return StringFromPointer(address, length);
}

void CloseFormFile(std::int32_t form)
{
    if (!FormClose(form))
        RaiseLibraryError();
}
