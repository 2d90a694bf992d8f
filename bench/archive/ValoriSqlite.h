// A field of a memory table as the archive benchmarks' SQLite peers store it:
// its value, bound to a statement, and the type of its column.
#pragma once

#include "platform/db/Field.h"

#include <sqlite3.h>

#include <string>
#include <variant>

namespace bencharchivio {

using Valore = std::variant<std::monostate, long long, double, std::string>;

inline Valore ValoreDi(const db::TField& f)
{
    if (f.IsNull())
        return {};
    switch (f.DataType()) {
    case db::ftString:
    case db::ftMemo:
        return f.AsString();
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
        return static_cast<long long>(f.AsInteger());
    case db::ftBoolean:
        return static_cast<long long>(f.AsBoolean());
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
        return static_cast<double>(f.AsDateTime());
    default:
        return f.AsFloat();
    }
}

inline const char* TipoSql(const db::TField& f)
{
    switch (f.DataType()) {
    case db::ftString:
    case db::ftMemo:
        return "TEXT";
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftBoolean:
        return "INTEGER";
    default:
        return "REAL";
    }
}

// Binds the value to parameter n; a text must outlive the statement's step.
inline void LegaValore(sqlite3_stmt* s, int n, const Valore& v)
{
    if (const auto* intero = std::get_if<long long>(&v))
        sqlite3_bind_int64(s, n, *intero);
    else if (const auto* reale = std::get_if<double>(&v))
        sqlite3_bind_double(s, n, *reale);
    else if (const auto* testo = std::get_if<std::string>(&v))
        sqlite3_bind_text(s, n, testo->data(), static_cast<int>(testo->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(s, n);
}

} // namespace bencharchivio
