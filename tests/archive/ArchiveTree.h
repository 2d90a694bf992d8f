// A company tree with the archive service: composes documents of any kind in
// the in-document tables, and reads back every file below the company folder
// so that a test can compare the whole archive before and after an operation.
#pragma once

#include "archive/ArchivioDocumenti.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/DocumentiDiProva.h"

#include "Support/SecHash.h"
#include "data/DataModule.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/DateTime.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace archivetest {

using Riga = testsupport::RigaDiProva;

struct ArchiveTree : datatest::DataTree {
    std::unique_ptr<archive::TArchivioDocumenti> archivio;

    ArchiveTree()
    {
        AggiungiDitta("Rossi");
        Passa("Rossi");
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
    }

    std::string Ditta() const { return Dati() + "Rossi/"; }

    // Replaces the in-document tables with a document of the part ("FT", "NA",
    // "AC", "PV", "DT") and selects its archive.
    void Componi(const std::string& parte, int numero, const std::string& modificatore, const std::string& cliente,
                 rtl::TDateTime data, const std::vector<Riga>& righe)
    {
        auto& t = dc->TabellaClienteInFattura;
        auto& r = dc->TabellaArticoliInFattura;
        t.EmptyTable();
        r.EmptyTable();
        t.Append();
        t.FieldByName("Tipologia")->SetAsString(parte);
        t.FieldByName("Numero")->SetAsInteger(numero);
        t.FieldByName("Modificatore")->SetAsString(modificatore);
        t.FieldByName("Denominazione")->SetAsString(cliente);
        t.FieldByName("Data")->SetAsDateTime(data);
        t.FieldByName("Pagato")->SetAsBoolean(false);
        t.Post();
        for (const Riga& x : righe) {
            r.Append();
            // Zeros stay empty, as a line left blank in the grid.
            r.FieldByName("Nome")->SetAsString(x.nome);
            r.FieldByName("Descrizione")->SetAsString(x.descrizione);
            if (x.quantita != 0)
                r.FieldByName("Quantita")->SetAsFloat(x.quantita);
            if (x.prezzo != 0)
                r.FieldByName("Prezzo")->SetAsFloat(x.prezzo);
            r.FieldByName("IVA")->SetAsFloat(x.iva);
            r.Post();
        }
        archivio->SelezionaArchivioDaTipologia(parte);
    }

    // The company folder holds exactly the files of the snapshot.
    void Ripristina(const std::map<std::string, std::string>& istantanea)
    {
        for (const auto& e : std::filesystem::recursive_directory_iterator(Ditta()))
            if (e.is_regular_file())
                std::filesystem::remove(e.path());
        for (const auto& [nome, byte] : istantanea)
            dir.write("Comune/Data/Rossi/" + nome, byte);
    }

    // The company folder copied as a sync tool, a move to another disk or a
    // restore copies it: the same bytes in new files (new inodes, as the
    // original stays until the copy is whole).
    void CopiaInNuoviFile()
    {
        namespace fs = std::filesystem;
        const fs::path ditta = fs::path(Ditta()).parent_path();
        const fs::path originale = ditta.string() + ".originale";
        fs::rename(ditta, originale);
        fs::copy(originale, ditta, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::remove_all(originale);
    }

    // The invoice archive of a year opened as the program opens it: its rows
    // as "number customer".
    std::vector<std::string> RigheFatture(int anno)
    {
        archivio->SelezionaArchivio("Fatture");
        archivio->CaricaElencoDocumenti(anno);
        std::vector<std::string> righe;
        auto& e = dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next())
            righe.push_back(e.FieldByName("Fattura")->AsString() + " " + e.FieldByName("Denominazione")->AsString());
        return righe;
    }

    // The invoice index of a year as the program opens it, a row as "number
    // customer total" and " pagato" with the date of payment when paid; and
    // the same rows with the paid flag and date that each document file holds.
    std::pair<std::vector<std::string>, std::vector<std::string>> RigheEDocumenti(int anno)
    {
        RigheFatture(anno);
        const auto pagamento = [](const db::TDataSet& t) {
            if (!t.FieldByName("Pagato")->AsBoolean())
                return std::string();
            const db::TFieldRef data = t.FieldByName("DataPagamento");
            return " pagato" + (data->IsNull() ? std::string() : " " + data->AsString());
        };
        std::vector<std::string> righe, documenti;
        auto& e = dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next()) {
            const std::string riga = e.FieldByName("Fattura")->AsString() + " " +
                                     e.FieldByName("Denominazione")->AsString() + " " +
                                     std::to_string(static_cast<int>(e.FieldByName("ImportoTotale")->AsFloat()));
            righe.push_back(riga + pagamento(e));
            const db::TBookmark qui = e.GetBookmark();
            const bool letto = archivio->CaricaFattura(data::TDC::NomeDocumento(
                e.FieldByName("Fattura")->AsInteger(), e.FieldByName("Modificatore")->AsString(),
                e.FieldByName("Denominazione")->AsString(), e.FieldByName("Data")->AsDateTime()));
            e.GotoBookmark(qui);
            documenti.push_back(letto ? riga + pagamento(dc->TabellaClienteInFattura) : riga + " senza file");
        }
        return {righe, documenti};
    }

    // A program of a release before the index's summary moves invoice numero
    // of the year to another date: it reads the index whole and writes its
    // bytes over the old ones, keeping the file's size and inode. False when
    // it could not.
    bool SpostaAlSuoPosto(int anno, int numero, rtl::TDateTime data)
    {
        archivio->SelezionaArchivio("Fatture");
        archivio->CaricaElencoDocumenti(anno);
        auto& elenco = dc->TabellaFatture;
        if (!archivio->TrovaDocumento(numero, ""))
            return false;
        elenco.Edit();
        elenco.FieldByName("Data")->SetAsDateTime(data);
        elenco.Post();
        const std::string byte = elenco.SaveToStringViaFormat(&dc->SaveFormat);
        struct stat info {};
        const int fd = ::open(archivio->PercorsoElencoDocumenti(anno, "FT").c_str(), O_WRONLY);
        const bool scritto = ::fstat(fd, &info) == 0 && std::size_t(info.st_size) == byte.size() &&
                             ::pwrite(fd, byte.data(), byte.size(), 0) == ssize_t(byte.size());
        ::close(fd);
        return scritto;
    }

    // Every file below the company folder, by path relative to it, with its
    // bytes; the empty lock file is not the archive's data.
    std::map<std::string, std::string> Istantanea() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Ditta()))
            if (e.is_regular_file() && e.path().filename() != os::BloccoCartella::NomeFile)
                files[std::filesystem::relative(e.path(), Ditta()).string()] =
                    testsupport::TempDir::read(e.path().string());
        return files;
    }
};

// What a journal holds of a file it names: "size:SHA-1 digest".
inline std::string ImprontaGiornale(const std::string& file)
{
    std::string testo = std::to_string(std::filesystem::file_size(file)) + ":";
    support::TSecHash hash;
    for (const std::uint32_t parola : hash.HashFile(file)) {
        char cifre[9];
        std::snprintf(cifre, sizeof cifre, "%08x", unsigned(parola));
        testo += cifre;
    }
    return testo;
}

inline rtl::TDateTime Giorno(int anno, int mese, int giorno)
{
    return rtl::EncodeDate(anno, mese, giorno);
}

} // namespace archivetest
