// The configuration file reader on arbitrary bytes: its items, its numbers and
// the template definitions. A file it cannot take raises RuntimeError.
#include "platform/RuntimeError.h"
#include "project/ConfigReader.h"
#include "project/TemplateDefinitions.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        ConfigReader reader(bytes, "Tremlis.cfg");
        reader.SkipLeadingItems();
        (void)ReadTemplateDefinitions(reader);
    } catch (const RuntimeError&) {
    }
    try {
        ConfigReader reader(bytes, "Tremlis.cfg");
        while (!reader.AtEnd()) {
            const std::string value = reader.ReadConfigValue();
            (void)ConfigWholeNumber(value);
            (void)ConfigFlag(value);
        }
    } catch (const RuntimeError&) {
    }
    return 0;
}
