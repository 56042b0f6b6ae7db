/*
 * Carries values between SQLite's storage classes and Variant. On the way in, SqlForField shapes a
 * Variant to the column's kind, or SqlFromVariant keeps the Variant's own type, and BindValue
 * hands the result to a statement. On the way out, ColumnValue takes what SQLite stored and
 * VariantFromSql reads it by the kind that KindOfDeclaredType found. SQLite lets a column hold
 * values that don't match its declared type, so reading keeps a misfit in a wider form and does
 * not raise.
 */
#include "engine/SqlValue.h"

#include "platform/TextCase.h"

#include <sqlite3.h>

#include <limits>

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Narrows only when the number fits: 200 in a Byte column becomes a std::uint8_t, while 300 there
// stays 64-bit and keeps its value.
Variant WholeOrWider(std::int64_t n, FieldKind kind)
{
    if (kind == FieldKind::Byte && n >= 0 && n <= 255)
        return static_cast<std::uint8_t>(n);
    if (kind == FieldKind::Integer && n >= -32768 && n <= 32767)
        return static_cast<std::int16_t>(n);
    return n;
}

}  // namespace

std::int64_t SqlValue::Int() const
{
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return *n;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (const auto* d = std::get_if<double>(&v))
        return static_cast<std::int64_t>(*d);
    return 0;
}

std::string SqlValue::Text() const
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return std::to_string(*n);
    if (const auto* d = std::get_if<double>(&v))
        return Variant(*d).AsString();
    return {};
}

// Case is ignored. Number, boolean and date types must match the whole name, while text types need
// only contain a part, so that a length may follow: "varchar(50)" is Text, but "DECIMAL(10,2)"
// matches nothing and is Any. LONGTEXT is not taken for LONG, because that test is for equality.
FieldKind KindOfDeclaredType(const std::string& declaredType)
{
    const std::string t = UpperCase(declaredType);
    if (t == "BOOLEAN" || t == "BOOL" || t == "BIT" || t == "YESNO" || t == "LOGICAL")
        return FieldKind::Boolean;
    if (t == "BYTE" || t == "TINYINT")
        return FieldKind::Byte;
    if (t == "SMALLINT" || t == "SHORT")
        return FieldKind::Integer;
    if (t == "INTEGER" || t == "INT" || t == "LONG" || t == "COUNTER")
        return FieldKind::Long;
    if (t == "DOUBLE" || t == "REAL" || t == "FLOAT" || t == "SINGLE")
        return FieldKind::Double;
    if (t == "DATETIME" || t == "DATE" || t == "TIMESTAMP")
        return FieldKind::Date;
    if (Contains(t, "TEXT") || Contains(t, "CHAR") || Contains(t, "CLOB") || t == "MEMO")
        return FieldKind::Text;
    return FieldKind::Any;
}

Variant VariantFromSql(const SqlValue& value, FieldKind kind)
{
    if (value.IsNull())
        return Variant();
    if (const auto* n = std::get_if<std::int64_t>(&value.v)) {
        switch (kind) {
        // Any nonzero number reads as true, so both -1 and 1 do.
        case FieldKind::Boolean: return *n != 0;
        case FieldKind::Double: return static_cast<double>(*n);
        case FieldKind::Text: return std::to_string(*n);
        default: return WholeOrWider(*n, kind);
        }
    }
    if (const auto* d = std::get_if<double>(&value.v)) {
        if (kind == FieldKind::Boolean)
            return *d != 0;
        if (kind == FieldKind::Text)
            return Variant(*d).AsString();
        // A fraction in a whole-number column stays a double: 2.5 in a Long field reads as 2.5.
        return *d;
    }
    // Null, whole numbers and doubles have returned by now, so std::get cannot throw here.
    const std::string& s = std::get<std::string>(value.v);
    // Text that does not parse as a date falls through and is returned as the plain string.
    if (kind == FieldKind::Date)
        if (auto date = DateTime::FromText(s))
            return *date;
    return s;
}

SqlValue SqlForField(const Variant& value, FieldKind kind)
{
    if (value.IsNull())
        return kind == FieldKind::Boolean ? SqlValue{std::int64_t{0}} : SqlValue{};
    switch (kind) {
    case FieldKind::Boolean: return SqlValue{std::int64_t{value.AsBool() ? -1 : 0}};
    case FieldKind::Byte: return SqlValue{std::int64_t{value.AsByte()}};
    case FieldKind::Integer: return SqlValue{std::int64_t{value.AsInteger()}};
    case FieldKind::Long: return SqlValue{std::int64_t{value.AsLong()}};
    case FieldKind::Double: return SqlValue{value.AsDouble()};
    case FieldKind::Text: return SqlValue{value.AsString()};
    case FieldKind::Date: return SqlValue{value.AsDate().ToText()};
    case FieldKind::Any: break;
    }
    // Only Any gets here: with no declared type to convert to, the Variant's own type decides.
    return SqlFromVariant(value);
}

SqlValue SqlFromVariant(const Variant& value)
{
    switch (value.Type()) {
    case VariantType::Null: return {};
    case VariantType::Boolean: return SqlValue{std::int64_t{value.AsBool() ? -1 : 0}};
    case VariantType::Byte:
    case VariantType::Integer:
    case VariantType::Long: return SqlValue{std::int64_t{value.AsLong()}};
    case VariantType::Double: return SqlValue{value.AsDouble()};
    case VariantType::String: return SqlValue{value.AsString()};
    case VariantType::Date: return SqlValue{value.AsDate().ToText()};
    }
    return {};
}

int BindValue(sqlite3_stmt* statement, int index, const SqlValue& value)
{
    if (const auto* n = std::get_if<std::int64_t>(&value.v))
        return sqlite3_bind_int64(statement, index, *n);
    if (const auto* d = std::get_if<double>(&value.v))
        return sqlite3_bind_double(statement, index, *d);
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the SqlValue may be destroyed before the
    // statement runs. The explicit size keeps any zero bytes inside the text.
    if (const auto* s = std::get_if<std::string>(&value.v))
        return sqlite3_bind_text64(statement, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return sqlite3_bind_null(statement, index);
}

SqlValue ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return SqlValue{static_cast<std::int64_t>(sqlite3_column_int64(statement, column))};
    case SQLITE_FLOAT: return SqlValue{sqlite3_column_double(statement, column)};
    case SQLITE_NULL: return {};
    // Text and blobs both end up as a std::string. The pointer is fetched before the length, and
    // it is null for an empty blob, hence the "" in its place.
    default: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const int n = sqlite3_column_bytes(statement, column);
        return SqlValue{std::string(p ? p : "", static_cast<size_t>(n))};
    }
    }
}
