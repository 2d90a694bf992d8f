// The archive benchmarks' shared set-up: a program folder inside the run's
// temporary folder whose settings keep the user and shared data folders there
// too, the data module with one company, "Bench", loaded; the customers and
// dates of the made-up documents, and their index rows and files written
// directly (a year of 50,000 documents is made in seconds, not through 50,000
// saves).
#pragma once

#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFiles.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace bencharchivio {

constexpr int Clienti = 300;

inline std::unique_ptr<data::TDC> CreaDittaDiProva(const std::string& cartella)
{
    std::filesystem::create_directories(cartella + "prog/Config/Ventoblu");
    std::ofstream(cartella + "prog/Config/Ventoblu/Pennaverde3.ini")
        << "[Avvio]\r\nUserDir=" << cartella << "Utente/\r\nSharedDir=" << cartella << "Comune/\r\n";
    auto dc = std::make_unique<data::TDC>(cartella + "prog/");
    auto& d = dc->TabellaDitta;
    d.Append();
    d.FieldByName("DenominazioneBreve")->SetAsString("Bench");
    d.Post();
    dc->LoadTabelle();
    return dc;
}

// The customer and the date of document i: 300 customers in turn, a day of
// each month in turn.
inline std::string Cliente(int i)
{
    return "Cliente " + std::to_string(i % Clienti);
}

inline rtl::TDateTime DataDi(int anno, int i)
{
    return rtl::EncodeDate(anno, 1 + i % 12, 1 + i % 28);
}

// Appends the index rows of documents da to a (number, date, customer,
// amounts, part, paid every other one) to an index table.
inline void AggiungiRigheIndice(db::TDataSet& e, int da, int a, int anno, const std::string& tipologia)
{
    for (int i = da; i <= a; ++i) {
        e.Append();
        e.FieldByName("Fattura")->SetAsInteger(i);
        e.FieldByName("Data")->SetAsDateTime(DataDi(anno, i));
        e.FieldByName("Denominazione")->SetAsString(Cliente(i));
        e.FieldByName("ImportoTotale")->SetAsFloat(i * 1.5);
        e.FieldByName("IVATotale")->SetAsFloat(i * 0.33);
        e.FieldByName("Tipologia")->SetAsString(tipologia);
        e.FieldByName("Pagato")->SetAsBoolean(i % 2 == 0);
        e.Post();
    }
}

// The in-document tables holding invoice numero, to the customer of that
// number and dated data; the article lines (righe of them) are written only
// when the table has none, so that repeated saves compose only the header.
inline void ComponiFattura(data::TDC& dc, int numero, rtl::TDateTime data, int righe)
{
    auto& t = dc.TabellaClienteInFattura;
    t.EmptyTable();
    t.Append();
    t.FieldByName("Tipologia")->SetAsString("FT");
    t.FieldByName("Numero")->SetAsInteger(numero);
    t.FieldByName("Denominazione")->SetAsString(Cliente(numero));
    t.FieldByName("Data")->SetAsDateTime(data);
    t.Post();
    auto& r = dc.TabellaArticoliInFattura;
    if (!r.IsEmpty())
        return;
    for (int i = 0; i < righe; ++i) {
        r.Append();
        r.FieldByName("Nome")->SetAsString("ART" + std::to_string(i));
        r.FieldByName("Descrizione")->SetAsString("Articolo numero " + std::to_string(i));
        r.FieldByName("Quantita")->SetAsFloat(1 + i);
        r.FieldByName("Prezzo")->SetAsFloat(10.5 + i);
        r.FieldByName("IVA")->SetAsFloat(22);
        r.Post();
    }
}

// Writes the files of documents da to a into an archive folder, under the
// names the program gives them (made without looking the folder up: nothing
// else writes into it), as copies of the given documents' bytes in turn.
inline void ScriviFileDocumenti(const std::string& cartellaArchivio, int da, int a, int anno,
                                const std::vector<std::string>& modelli)
{
    for (int i = da; i <= a; ++i)
        std::ofstream(cartellaArchivio + data::TDC::NomeDocumento(i, "", Cliente(i), DataDi(anno, i)) + ".pnt",
                      std::ios::binary)
            << modelli[std::size_t(i - 1) % modelli.size()];
}

// A file's bytes.
inline std::string LeggiFile(const std::string& percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends to an index table the rows of documents da to a as the program's
// save writes them: the table's first row (a document the program saved,
// whose files the others copy) again, under each one's number, date and
// customer.
inline void AggiungiRigheComeSalvate(db::TDataSet& e, int da, int a, int anno)
{
    e.First();
    std::vector<db::Variant> valori;
    for (int i = 0; i < e.Fields().Count(); ++i)
        valori.push_back(e.Fields()[i]->Value());
    for (int i = da; i <= a; ++i) {
        e.Append();
        for (int k = 0; k < e.Fields().Count(); ++k)
            if (e.Fields()[k]->FieldKind() == db::fkData)
                e.Fields()[k]->SetValue(valori[std::size_t(k)]);
        e.FieldByName("Fattura")->SetAsInteger(i);
        e.FieldByName("Data")->SetAsDateTime(DataDi(anno, i));
        e.FieldByName("Denominazione")->SetAsString(Cliente(i));
        e.Post();
    }
}

// An invoice of five lines for the number, dated as DataDi gives it.
inline void ComponiFattura(data::TDC& dc, int numero, int anno)
{
    ComponiFattura(dc, numero, DataDi(anno, numero), 5);
}

// A company whose invoice archive of the year holds n documents: the first
// saved as the composition saves it, the others' files written directly as
// copies of it, and their index rows made up (amounts of their own, as the
// benchmarks' set-up has them) or, comeSalvate, as the program's saves of
// those copies write them: a year made by saves, which a rebuild writes again
// row for row; in a temporary folder named from prefisso.
struct FattureDellAnno {
    const int anno;
    std::string cartella;
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    std::string documento, indice;

    FattureDellAnno(const std::string& prefisso, int n, int annoFatture, bool comeSalvate = false)
        : anno(annoFatture), cartella(rtl::CreateTempFolder(prefisso))
    {
        dc = CreaDittaDiProva(cartella);
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
        archivio->SelezionaArchivio("Fatture");
        archivio->ProssimoNumero(anno);
        Componi(1);
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        documento = archivio->PercorsoDocumento(1, "", Cliente(1), DataDi(anno, 1));
        const std::string byte = LeggiFile(documento);
        archivio->CaricaElencoDocumenti(anno);
        ScriviFileDocumenti(archivio->CartellaArchivio("FT"), 2, n, anno, {byte});
        if (comeSalvate)
            AggiungiRigheComeSalvate(dc->TabellaFatture, 2, n, anno);
        else
            AggiungiRigheIndice(dc->TabellaFatture, 2, n, anno, "FT");
        archivio->SalvaElencoDocumenti(anno);
        indice = archivio->PercorsoElencoArchivio(anno);
    }
    ~FattureDellAnno()
    {
        archivio.reset();
        dc.reset();
        std::filesystem::remove_all(cartella);
    }
    FattureDellAnno(const FattureDellAnno&) = delete;
    FattureDellAnno& operator=(const FattureDellAnno&) = delete;

    void Componi(int numero) { ComponiFattura(*dc, numero, anno); }
};

// The year of n documents a benchmark asks for, made once: one size at a
// time, the previous size's folder goes before the next is made.
template <class Anno>
Anno& UnaDimensioneAllaVolta(int n)
{
    static std::map<int, std::unique_ptr<Anno>> anni;
    if (!anni.count(n)) {
        anni.clear();
        anni.emplace(n, std::make_unique<Anno>(n));
    }
    return *anni.at(n);
}

} // namespace bencharchivio
