#pragma once
// Values as SQLite stores them, and their conversion to and from Variant by
// the declared type of a column. Private to the engine layer.
#include "engine/Variant.h"

#include <cstdint>
#include <string>
#include <variant>

struct sqlite3_stmt;

struct SqlValue {
    std::variant<std::monostate, std::int64_t, double, std::string> v;

    bool IsNull() const { return v.index() == 0; }
    // The value as a whole number (0 for Null and text), and as text ("" for Null).
    std::int64_t Int() const;
    std::string Text() const;
    friend bool operator==(const SqlValue&, const SqlValue&) = default;
};

// What a column holds, from its declared type: BOOLEAN, BYTE, SMALLINT,
// INTEGER (32-bit), DOUBLE, TEXT/LONGTEXT, DATETIME; Any for none or others.
enum class FieldKind { Any, Boolean, Byte, Integer, Long, Double, Text, Date };
FieldKind KindOfDeclaredType(const std::string& declaredType);

// A stored value as the Variant a field of that kind reads as.
Variant VariantFromSql(const SqlValue& value, FieldKind kind);
// A value written to a field of that kind: booleans as -1/0, dates as text;
// raises 6 (overflow), 13 (type mismatch) like the conversions of Variant.
// A Null written to a boolean field stores false, as yes/no fields hold no Null.
SqlValue SqlForField(const Variant& value, FieldKind kind);
// A value bound to a statement as it is (booleans as -1/0, dates as text).
SqlValue SqlFromVariant(const Variant& value);

// Binds one value; gives the engine's result code (SQLITE_OK when bound).
int BindValue(sqlite3_stmt* statement, int index, const SqlValue& value);
SqlValue ColumnValue(sqlite3_stmt* statement, int column);
