// A composition over a temporary company: the data module with one company
// loaded, the stand-in services, scripted dialogs, and a composition whose
// recipient step only records that it was started.
#pragma once

#include "Support/ScriptedDialogs.h"
#include "documents/Composizione.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ServiziFinti.h"

#include <memory>
#include <string>

namespace documentstest {

struct PassoRegistrato : documents::PassoComposizione {
    explicit PassoRegistrato(int& volte) : volte_(volte) {}
    std::unique_ptr<documents::PassoComposizione> Esegui() override
    {
        ++volte_;
        return nullptr;
    }
    int& volte_;
};

struct ComposizioneProva {
    datatest::DataTree albero;
    support::ScriptedDialogs dialoghi;
    ServiziFinti servizi;
    int passiAvviati = 0;
    bool ultimoDaDati = false;
    documents::TComposizione composizione{servizi, [this](documents::TComposizione&, bool daDati) {
                                              ultimoDaDati = daDati;
                                              return std::make_unique<PassoRegistrato>(passiAvviati);
                                          }};

    ComposizioneProva()
    {
        albero.AggiungiDitta("Prova");
        albero.Passa("Prova");
        servizi.cartellaArchivio = albero.dir.path() + "Archivio/";
    }

    data::TDC& dc() { return *albero.dc; }

    // A header row with the given document part, number and date ("dd/mm/yyyy").
    void Testata(const std::string& tipologia, int numero, const std::string& data)
    {
        auto& t = dc().TabellaClienteInFattura;
        t.EmptyTable();
        t.Append();
        t.FieldByName("Tipologia")->SetAsString(tipologia);
        if (numero > 0) t.FieldByName("Numero")->SetAsInteger(numero);
        if (!data.empty()) t.FieldByName("Data")->SetAsString(data);
        t.Post();
    }

    // Appends a line; an empty name and price make an empty line.
    void Riga(const std::string& nome, double prezzo, double quantita = 1, double sconto = 0, bool percentuale = true)
    {
        auto& r = dc().TabellaArticoliInFattura;
        r.Append();
        if (!nome.empty()) r.FieldByName("Nome")->SetAsString(nome);
        if (prezzo != 0) r.FieldByName("Prezzo")->SetAsFloat(prezzo);
        if (!nome.empty()) r.FieldByName("Quantita")->SetAsFloat(quantita);
        r.FieldByName("Sconto")->SetAsFloat(sconto);
        r.FieldByName("ScontoPercentuale")->SetAsBoolean(percentuale);
        r.Post();
    }
};

} // namespace documentstest
