#pragma once
// Small helpers the edits share for reading rows and saying no: a table's
// name as the engine's SQL writes it, a field's value with Null read as
// empty or 0, and a refusal under the Title Manager's caption.
#include "authoring/EditCommand.h"
#include "engine/Dao.h"

#include <cstdint>
#include <string>

namespace rows {

inline std::string Table(const char* name) { return std::string("[") + name + "]"; }

inline std::string TextOf(const Field& field) { return field.IsNull() ? std::string() : field.AsString(); }

inline std::int32_t Long(const Field& field) { return field.IsNull() ? 0 : field.AsLong(); }

inline Outcome Refuse(const std::string& text) { return Outcome::Failed(text, kTitleManagerCaption); }

}  // namespace rows
