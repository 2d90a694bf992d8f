// Table file bytes assembled by hand, value by value, for the tests of the
// table file format: each helper gives the bytes the format describes for one
// value, with floats taken from the machine's own 80-bit long double.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace memtable::testing {

inline std::string Byte(int b) { return std::string(1, char(b)); }
inline const std::string ListBegin = Byte(1);
inline const std::string ListEnd = Byte(0);
inline const std::string False = Byte(8);
inline const std::string True = Byte(9);

inline std::string Int(std::int32_t v)
{
    if (v >= -128 && v <= 127)
        return Byte(2) + Byte(v & 0xFF);
    if (v >= -32768 && v <= 32767)
        return Byte(3) + Byte(v & 0xFF) + Byte((v >> 8) & 0xFF);
    std::string s = Byte(4);
    for (int i = 0; i < 4; ++i)
        s += Byte(int((std::uint32_t(v) >> (8 * i)) & 0xFF));
    return s;
}

inline std::string Str(const std::string& bytes)
{
    if (bytes.size() <= 255)
        return Byte(6) + Byte(int(bytes.size())) + bytes;
    std::string s = Byte(0x0C);
    for (int i = 0; i < 4; ++i)
        s += Byte(int((bytes.size() >> (8 * i)) & 0xFF));
    return s + bytes;
}

inline std::string Float(long double v)
{
    char raw[16] = {};
    std::memcpy(raw, &v, sizeof v);
    return Byte(5) + std::string(raw, 10);
}

inline std::string Status(int s) { return Byte(2) + Byte(s); }

// A field definition of version 251 (label = name, no edit mask).
inline std::string FieldDef(const std::string& name, const std::string& type, int size, int width,
                            const std::string& kind = "Data")
{
    return Str(name) + Str(type) + Int(size) + Str(name) + Str("") + Int(width) + False + False + Str(kind) + Str("");
}

inline std::string Header251() { return "TPF0" + Int(251); }

// The file of a table with every field type the program's tables use: fields
// Descrizione (String 1024), Ivato, Prezzo, Numero, Data, Ora, Creato, Note
// (Memo), a unique index on Numero, and two rows: one full, one with nulls.
inline const std::string kMemo = std::string(300, 'm') + "\xE8"; // long string form, Windows-1252 "è"

inline std::string EveryTypeFile()
{
    const std::string defs = FieldDef("Descrizione", "String", 1024, 1024) + FieldDef("Ivato", "Boolean", 0, 5) +
                             FieldDef("Prezzo", "Float", 0, 10) + FieldDef("Numero", "Integer", 0, 11) +
                             FieldDef("Data", "Date", 0, 10) + FieldDef("Ora", "Time", 0, 10) +
                             FieldDef("Creato", "DateTime", 0, 18) + FieldDef("Note", "Memo", 0, 10);
    const std::string index = Str("PerNumero") + Str("Numero") + Str("PerNumero") + False + False + False + True;
    const std::string row1 = ListBegin + Status(0) + False + Str("Caff\xE8 d'orzo") + False + True + False +
                             Float(static_cast<long double>(12.3456)) + False + Int(70000) +
                             False + Float(40545) + False + Float(0.5) + False + Float(40545.75) + False + Str(kMemo) +
                             ListEnd;
    const std::string row2 = ListBegin + Status(0) + True + False + False + True + False + Int(-5) + True + False +
                             Float(0) + True + True + ListEnd;
    return Header251() + ListBegin + defs + ListEnd + ListBegin + index + ListEnd + ListBegin + row1 + row2 + ListEnd;
}


} // namespace memtable::testing
