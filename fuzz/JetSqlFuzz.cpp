// The translation of Jet statements into SQLite's dialect on arbitrary text,
// with and without a record set's fields. What it gives is prepared by SQLite
// (an error is fine; a crash or a "?" without its slot is not).
#include "engine/JetSql.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

sqlite3* g_db = nullptr;

void Prepare(const TranslatedSql& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(g_db, sql.text.c_str(), static_cast<int>(sql.text.size()), &statement, nullptr) == SQLITE_OK
        && statement) {
        if (sqlite3_bind_parameter_count(statement) > static_cast<int>(sql.slots.size()))
            std::abort();  // every "?" has its slot
    }
    sqlite3_finalize(statement);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (sqlite3_open(":memory:", &g_db) != SQLITE_OK)
        std::abort();
    sqlite3_exec(g_db, "CREATE TABLE Topics(\"Topic ID\" INTEGER, Name TEXT, Text TEXT)", nullptr, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view jet(reinterpret_cast<const char*>(data), size);
    (void)IsSqlStatement(jet);
    (void)TableNameOf(jet);
    (void)QuoteIdentifier(jet);
    const std::string text(jet.find('\0') == std::string_view::npos ? jet : std::string_view());
    Prepare(TranslateJetSql(text));
    Prepare(TranslateJetSql(text, [](const std::string& name) { return name.size() % 3 == 0 ? int(name.size() % 5) : -1; }));
    return 0;
}
