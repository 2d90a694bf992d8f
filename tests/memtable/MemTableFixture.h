// Small memory tables for the data-set tests: an open table of customers with
// a code, a name, an amount and a date, filled with given rows.
#pragma once

#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"

#include <memory>
#include <string>
#include <vector>

namespace memtable::testing {

struct Cliente {
    int Codice;
    std::string Nome;
    double Importo = 0;
};

inline void DefineClienti(TnuvMemTable& t)
{
    t.FieldDefs().Add("Codice", db::ftInteger);
    t.FieldDefs().Add("Nome", db::ftString, 30);
    t.FieldDefs().Add("Importo", db::ftFloat);
    t.FieldDefs().Add("Data", db::ftDate);
}

inline void AppendCliente(TnuvMemTable& t, const Cliente& c)
{
    t.Append();
    t.FieldByName("Codice")->SetAsInteger(c.Codice);
    t.FieldByName("Nome")->SetAsString(c.Nome);
    t.FieldByName("Importo")->SetAsFloat(c.Importo);
    t.Post();
}

// attachSlots: how many tables the store keeps room for (attaching to an open
// table needs a free slot).
inline std::unique_ptr<TnuvMemTable> Clienti(const std::vector<Cliente>& rows = {}, int attachSlots = 1)
{
    auto t = std::make_unique<TnuvMemTable>();
    DefineClienti(*t);
    t->SetAttachMaxCount(attachSlots);
    t->Open();
    for (const Cliente& c : rows)
        AppendCliente(*t, c);
    return t;
}

// Rows named "N1".."Nn" with codes 1..n.
inline std::unique_ptr<TnuvMemTable> Numbered(int n, int attachSlots = 1)
{
    std::vector<Cliente> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({i, "N" + std::to_string(i), double(i)});
    return Clienti(rows, attachSlots);
}

// The values of a field over the rows in the table's current order.
inline std::string Column(TnuvMemTable& t, const char* field)
{
    std::string s;
    t.First();
    while (!t.Eof()) {
        s += (s.empty() ? "" : ",") + t.FieldByName(field)->AsString();
        t.Next();
    }
    return s;
}

} // namespace memtable::testing
