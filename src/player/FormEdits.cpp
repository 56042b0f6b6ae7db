/*
 * Passes form edits and reads straight to the authoring library, keeping no state: the handle from
 * OpenFormFile ties the calls together, and each argument goes on as given, for the library to
 * judge.
 */
#include "player/FormEdits.h"

#include "qbyutil/Library.h"

std::int32_t OpenFormFile(const std::string& path) { return qby::OpenForm(path); }

void SetFormProperty(std::int32_t form, const std::string& className, const std::string& control, const std::string& property,
                     const std::string& value)
{
    qby::SetFormValue(form, className, control, property, value);
}

std::string GetFormProperty(std::int32_t form, const std::string& className, const std::string& control,
                            const std::string& property)
{
    return qby::FormValue(form, className, control, property);
}

void CloseFormFile(std::int32_t form) { qby::CloseForm(form); }
