#pragma once
// Translation of the statements callers write (bracketed names, "DELETE * FROM",
// double-quoted text, UCase, True/False) into SQLite's dialect. Every literal
// (text and number) becomes a bound parameter, so statements that differ only
// in their values have one shape and are prepared once. Private to the engine
// layer.
#include "engine/SqlValue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One "?" of a translated statement, in the order they appear.
struct SqlSlot {
    enum class Kind { Literal, Parameter, Field };
    Kind kind = Kind::Literal;
    SqlValue literal;  // Literal: the value written in the statement
    int index = 0;     // Parameter: the caller's parameter; Field: the field
};

struct TranslatedSql {
    std::string text;
    std::vector<SqlSlot> slots;
};

// Gives the field of a name (bracketed or bare) in a criteria string, or -1.
using FieldResolver = std::function<int(const std::string& name)>;

// Translates one statement or criteria string. With a resolver, names of the
// record set's fields become Field slots (compared without regard to case);
// a "?" is the caller's next parameter. Numbers after ORDER BY / GROUP BY stay
// as written (they name columns there).
TranslatedSql TranslateJetSql(std::string_view jet, const FieldResolver& fields = {});

// True when the source of a record set is a statement rather than a table name.
bool IsSqlStatement(std::string_view source);
// A table name as given to OpenRecordset, brackets removed: "[Topics]" -> "Topics".
std::string TableNameOf(std::string_view source);
// "Page ID" -> "\"Page ID\"" (a quoted SQLite identifier).
std::string QuoteIdentifier(std::string_view name);
