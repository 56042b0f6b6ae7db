#pragma once
// Form-file edits through the authoring library (qbyutil). Texts are UTF-8
// here and Windows-1252 in the library. Each routine raises RuntimeError
// with the library's error number and text when the library refuses.
#include <cstdint>
#include <string>

std::int32_t OpenFormFile(const std::string& path);
void SetFormProperty(std::int32_t form, const std::string& className, const std::string& control, const std::string& property,
                     const std::string& value);
std::string GetFormProperty(std::int32_t form, const std::string& className, const std::string& control,
                            const std::string& property);
// Writes the edits and releases the handle.
void CloseFormFile(std::int32_t form);
