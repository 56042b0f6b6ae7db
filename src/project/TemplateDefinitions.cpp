/*
 * Turns the configuration file's flat run of values into templates that hold their panes. Meaning
 * comes from position alone: the template loop and the pane loop inside it draw on one shared
 * reader, and each read moves it on. The order of the read calls is therefore the file format, and
 * moving, adding or dropping one shifts every value after it. The descriptions passed along only
 * word the error messages.
 */
#include "project/TemplateDefinitions.h"

#include "platform/RuntimeError.h"

#include <limits>

namespace {

std::string OfTemplate(std::int64_t t) { return " of template " + std::to_string(t); }
std::string OfPane(std::int64_t p, std::int64_t t) { return " of pane " + std::to_string(p) + OfTemplate(t); }

[[noreturn]] void RaiseOutOfRange(const ConfigReader& reader, const std::string& what, std::int64_t number,
                                  const std::string& range)
{
    throw RuntimeError(ErrOverflow, "The configuration file " + reader.fileName() + " gives " +
                                        std::to_string(number) + " as " + what + "; it must lie between " + range +
                                        ".");
}

std::int32_t ReadLong(ConfigReader& reader, const std::string& what)
{
    const std::int64_t n = ConfigWholeNumber(reader.ReadConfigValue(what));
    // Tested while still 64 bits wide, so 2147483648 raises ErrOverflow instead of turning into
    // another number in the cast below.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        RaiseOutOfRange(reader, what, n, "-2147483648 and 2147483647");
    return static_cast<std::int32_t>(n);
}

bool ReadFlag(ConfigReader& reader, const std::string& what) { return ConfigFlag(reader.ReadConfigValue(what)); }

PaneDef ReadPaneDefinition(ConfigReader& reader, std::int64_t p, std::int64_t t)
{
    PaneDef pane;
    pane.Bitmap = reader.ReadConfigValue("the bitmap" + OfPane(p, t));
    const std::string typeName = "the type" + OfPane(p, t);
    const std::int64_t type = ConfigWholeNumber(reader.ReadConfigValue(typeName));
    // The cast would quietly turn 256 into 0, so the range is checked first.
    if (type < 0 || type > 255)
        RaiseOutOfRange(reader, typeName, type, "0 and 255");
    pane.Type = static_cast<std::uint8_t>(type);
    pane.DefaultName = reader.ReadConfigValue("the default name" + OfPane(p, t));
    pane.IsMaster = ReadFlag(reader, "the master flag" + OfPane(p, t));
    pane.ProjectWideID = ReadLong(reader, "the project-wide ID" + OfPane(p, t));
    return pane;
}

TemplateDef ReadTemplateDefinition(ConfigReader& reader, std::int64_t t)
{
    TemplateDef def;
    def.Name = reader.ReadConfigValue("the name" + OfTemplate(t));
    def.Bitmap = reader.ReadConfigValue("the bitmap" + OfTemplate(t));
    def.Tag = reader.ReadConfigValue("the tag" + OfTemplate(t));
    def.HasMasterPane = ReadFlag(reader, "the master pane flag" + OfTemplate(t));
    const std::int32_t panes = ReadLong(reader, "the number of panes" + OfTemplate(t));
    // The counter is wider than the count so that it can pass 2147483647 and end the loop; a count
    // of 0 or -1 runs it not at all.
    for (std::int64_t p = 1; p <= panes; ++p)
        def.Panes.push_back(ReadPaneDefinition(reader, p, t));
    return def;
}

}  // namespace

std::vector<TemplateDef> ReadTemplateDefinitions(ConfigReader& reader)
{
    std::vector<TemplateDef> defs;
    const std::int32_t count = ReadLong(reader, "the number of templates");
    for (std::int64_t t = 1; t <= count; ++t)
        defs.push_back(ReadTemplateDefinition(reader, t));
    return defs;
}

std::vector<TemplateDef> ReadConfigFile(const std::string& path)
{
    ConfigReader reader = ConfigReader::FromFile(path);
    // Must come before the first read, or a leading item would be taken for the number of
    // templates.
    reader.SkipLeadingItems();
    return ReadTemplateDefinitions(reader);
}
