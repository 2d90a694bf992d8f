// Installing the sample company from its text files: one file per table, the
// first line naming the fields, each further line one row, values separated
// by ";" and written as the program writes them (decimal ",", dd/mm/yyyy,
// True/False). Lines that begin with "#" and empty lines are skipped. Its
// documents are composed from Documenti.txt and stored through the archive.
#include "services/AziendaEsempio.h"

#include "data/DataModule.h"
#include "data/SupportDB.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/FunzioniData.h"
#include "archive/ArchivioDocumenti.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace services {
namespace {

using Riga = std::vector<std::string>;

struct FileTabella {
    std::string nome; // the file ("Clienti") and the table file of the same name
    Riga campi;
    std::vector<Riga> righe;
};

Riga Dividi(const std::string& linea, char separatore = ';')
{
    Riga valori;
    std::string::size_type inizio = 0;
    for (;;) {
        const auto fine = linea.find(separatore, inizio);
        valori.push_back(linea.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio));
        if (fine == std::string::npos)
            return valori;
        inizio = fine + 1;
    }
}

FileTabella Leggi(const std::string& cartella, const std::string& nome)
{
    const std::string percorso = rtl::IncludeTrailingPathDelimiter(cartella) + nome + ".txt";
    if (!rtl::FileExists(percorso))
        throw rtl::EFOpenError("Il file \"" + percorso + "\" dell'azienda di esempio non esiste.");
    rtl::TStringList linee;
    linee.LoadFromFile(percorso);
    FileTabella f{nome, {}, {}};
    for (int i = 0; i < linee.Count(); ++i) {
        std::string linea = linee.Strings(i);
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        if (linea.empty() || linea[0] == '#')
            continue;
        Riga valori = Dividi(linea);
        if (f.campi.empty()) {
            f.campi = std::move(valori);
            continue;
        }
        if (valori.size() != f.campi.size())
            throw rtl::Exception("Il file \"" + percorso + "\", riga " + std::to_string(i + 1) + ", ha " +
                                 std::to_string(valori.size()) + " valori invece di " +
                                 std::to_string(f.campi.size()) + ".");
        f.righe.push_back(std::move(valori));
    }
    return f;
}

// The column of the file named so; -1 when it has none.
int Colonna(const FileTabella& f, const char* campo)
{
    for (std::size_t i = 0; i < f.campi.size(); ++i)
        if (f.campi[i] == campo)
            return static_cast<int>(i);
    return -1;
}

// The same day and month, years later (a 29 February becomes the 28th in a
// year that has none).
rtl::TDateTime SpostaDiAnni(rtl::TDateTime data, int anni)
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(data, anno, mese, giorno);
    anno += anni;
    return rtl::EncodeDate(anno, mese, std::min(giorno, rtl::DaysInAMonth(anno, mese)));
}

std::string SpostaData(const std::string& testo, int anni)
{
    const rtl::FormatSettings& fs = rtl::FormatSettings::Italian();
    return rtl::DateToStr(SpostaDiAnni(rtl::StrToDate(testo, fs), anni), fs);
}

// Moves the sample's documents and notes into the install year: the same
// numbers, days and months, the latest year of the documents becoming the
// install year, so a newcomer opens a year of work. When documents of that
// year would then come after the install day, that year's documents are drawn
// together in proportion between their first day (the install day, if that
// comes first) and the install day: none is dated after it, their dates keep
// the order of their numbers, and they all stay in the install year. The
// notes' deadlines move by the years only, as deadlines may lie ahead.
void SpostaAlGiorno(FileTabella& documenti, FileTabella& appunti, rtl::TDateTime giorno)
{
    const int data = Colonna(documenti, "Data");
    const int scadenza = Colonna(appunti, "DataScadenza");
    if (data < 0 || documenti.righe.empty())
        return;
    const rtl::FormatSettings& fs = rtl::FormatSettings::Italian();
    rtl::TDateTime ultimo = 0;
    for (const Riga& r : documenti.righe)
        ultimo = std::max(ultimo, rtl::StrToDate(r[std::size_t(data)], fs));
    const auto oggi = static_cast<long long>(rtl::DateOf(giorno));
    const int annoOggi = support::AnnoData(oggi);
    const int anni = annoOggi - support::AnnoData(ultimo);

    std::vector<long long> giorni;
    for (const Riga& r : documenti.righe)
        giorni.push_back(static_cast<long long>(SpostaDiAnni(rtl::StrToDate(r[std::size_t(data)], fs), anni)));
    const long long fine = *std::max_element(giorni.begin(), giorni.end());
    if (fine > oggi) {
        long long primo = fine;
        for (long long g : giorni)
            if (support::AnnoData(g) == annoOggi)
                primo = std::min(primo, g);
        const long long inizio = std::min(primo, oggi);
        for (long long& g : giorni)
            if (support::AnnoData(g) == annoOggi)
                g = fine == primo ? oggi : inizio + (g - primo) * (oggi - inizio) / (fine - primo);
    }
    for (std::size_t i = 0; i < giorni.size(); ++i)
        documenti.righe[i][std::size_t(data)] = rtl::DateToStr(static_cast<rtl::TDateTime>(giorni[i]), fs);
    if (scadenza >= 0)
        for (Riga& r : appunti.righe)
            if (!r[std::size_t(scadenza)].empty())
                r[std::size_t(scadenza)] = SpostaData(r[std::size_t(scadenza)], anni);
}

// Appends one row; a value its field refuses names the file and the field.
void Accoda(db::TDataSet& tabella, const FileTabella& f, const Riga& riga)
{
    tabella.Append();
    try {
        for (std::size_t i = 0; i < f.campi.size(); ++i)
            if (!riga[i].empty())
                tabella.FieldByName(f.campi[i])->SetAsString(riga[i]);
        tabella.Post();
    } catch (const std::exception& e) {
        tabella.Cancel();
        throw rtl::Exception("Azienda di esempio, file \"" + f.nome + "\": " + e.what());
    }
}

// The company's tables, each from its file, in the order they are written.
struct TabellaEsempio {
    const char* file;
    memtable::TnuvMemTable data::TDC::*tabella;
};
const TabellaEsempio TabelleEsempio[] = {
    {"AliquoteIva", &data::TDC::TabellaAliquoteIva}, {"UnitaMisura", &data::TDC::TabellaUnitaMisura},
    {"Contributi", &data::TDC::TabellaContributi},   {"Commenti", &data::TDC::TabellaCommenti},
    {"Clienti", &data::TDC::TabellaClienti},         {"FiscaleClienti", &data::TDC::TabellaFiscaleClienti},
    {"Articoli", &data::TDC::TabellaArticoli},       {"Appunti", &data::TDC::TabellaAppunti},
};

// Locates the row whose field holds the text, or raises naming the file.
void Trova(db::TDataSet& tabella, const char* campo, const std::string& valore, const char* file)
{
    if (!data::LocalizzaRecord(tabella, campo, valore))
        throw rtl::Exception("Azienda di esempio, file \"" + std::string(file) + "\": \"" + valore +
                             "\" non esiste.");
}

// Fills the two in-document tables with one document of Documenti.txt.
void ComponiDocumento(data::TDC& dc, const FileTabella& f, const Riga& riga)
{
    const auto valore = [&](const char* campo) {
        for (std::size_t i = 0; i < f.campi.size(); ++i)
            if (f.campi[i] == campo)
                return riga[i];
        throw rtl::Exception("Azienda di esempio, file \"Documenti\": manca il campo " + std::string(campo) + ".");
    };
    const std::string parte = valore("Tipologia");
    const rtl::TDateTime data = rtl::StrToDate(valore("Data"), rtl::FormatSettings::Italian());
    auto& testata = dc.TabellaClienteInFattura;
    auto& righe = dc.TabellaArticoliInFattura;
    testata.EmptyTable();
    righe.EmptyTable();

    Trova(dc.TabellaClienti, "Denominazione", valore("Cliente"), "Documenti");
    data::AccodaRecordPerNome(dc.TabellaClienti, testata);
    testata.Edit();
    testata.FieldByName("Tipologia")->SetAsString(parte);
    testata.FieldByName("Numero")->SetAsString(valore("Numero"));
    testata.FieldByName("Data")->SetAsDateTime(data);
    testata.FieldByName("DataScadenza")->SetAsDateTime(data + 30);
    const bool pagato = valore("Pagato") == "True";
    testata.FieldByName("Pagato")->SetAsBoolean(pagato);
    if (pagato)
        testata.FieldByName("DataPagamento")->SetAsDateTime(data + 30);
    if (const std::string pagamento = valore("Pagamento"); !pagamento.empty()) {
        Trova(dc.TabellaCommenti, "IdCommento", pagamento, "Documenti");
        testata.FieldByName("ModalitaPagamento")->SetAsString(dc.TabellaCommenti.FieldByName("Commento")->AsString());
    }
    testata.FieldByName("IdContributo")->SetAsInteger(1);
    for (const char* campo : {"Iva", "Aliquota", "Ritenuta", "RitenutaSul", "RitenutaEnasarco", "RitenutaEnasarcoSul"})
        testata.FieldByName(campo)->SetAsFloat(0);
    for (const char* campo : {"IvaSuContributi", "RitenutaSuContributi", "RitenutaEnasarcoSuContributi",
                              "ContributiCorpoFattura"})
        testata.FieldByName(campo)->SetAsBoolean(false);
    const bool trasporto = parte == "AC" || parte == "DT";
    testata.FieldByName("Accompagnatoria")->SetAsBoolean(parte == "AC");
    if (trasporto) {
        testata.FieldByName("NumeroColli")->SetAsInteger(2);
        testata.FieldByName("Peso")->SetAsFloat(18.5);
        testata.FieldByName("UnitaPeso")->SetAsString("kg");
        testata.FieldByName("AspettoEsteriore")->SetAsString("Scatole di cartone");
        testata.FieldByName("CuratoreTrasporto")->SetAsString("Mittente");
        testata.FieldByName("CausaleTrasporto")->SetAsString(parte == "AC" ? "Vendita" : "Conto visione");
        testata.FieldByName("DataTrasporto")->SetAsDateTime(data);
        testata.FieldByName("OraTrasporto")->SetAsDateTime(0.375);
    }
    testata.Post();

    for (const std::string& voce : Dividi(valore("Righe"), '|')) {
        const auto asterisco = voce.find('*');
        const auto chiocciola = voce.find('@');
        const std::string articolo = voce.substr(0, asterisco);
        const std::string quantita = voce.substr(asterisco + 1, chiocciola == std::string::npos
                                                                    ? std::string::npos
                                                                    : chiocciola - asterisco - 1);
        Trova(dc.TabellaArticoli, "Nome", articolo, "Documenti");
        data::AccodaRecordPerNome(dc.TabellaArticoli, righe);
        righe.Edit();
        righe.FieldByName("Quantita")->SetAsString(quantita);
        righe.FieldByName("Valuta")->SetAsString("\u20AC.");
        if (chiocciola != std::string::npos) {
            Trova(dc.TabellaAliquoteIva, "CodiceIva", voce.substr(chiocciola + 1), "Documenti");
            for (const char* campo : {"CodiceIva", "IVA", "DicituraIva"})
                righe.FieldByName(campo)->SetAsString(dc.TabellaAliquoteIva.FieldByName(campo)->AsString());
        }
        righe.Post();
    }
}

// Stores the year of documents of Documenti.txt through the archive, each
// with its totals computed as the program computes them.
void InstallaDocumenti(data::TDC& dc, const FileTabella& documenti)
{
    std::unique_ptr<archive::TArchivioDocumenti> proprio;
    if (!archive::ArchivioDocumenti)
        proprio = std::make_unique<archive::TArchivioDocumenti>(dc);
    documents::LeggiDecimali(*support::ConfigurazioneUtente());
    for (const Riga& riga : documenti.righe) {
        ComponiDocumento(dc, documenti, riga);
        archive::ArchivioDocumenti->SelezionaArchivioDaTipologia(riga[0]);
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    dc.TabellaClienteInFattura.EmptyTable();
    dc.TabellaArticoliInFattura.EmptyTable();
}

} // namespace

std::string CartellaAziendaEsempio()
{
    return support::CartellaApplicazione("Esempio");
}

void InstallaAziendaEsempio(data::TDC& dc, const std::string& cartella, rtl::TDateTime giornoInstallazione)
{
    // Every file is read before anything is written.
    const FileTabella ditta = Leggi(cartella, "Ditta");
    std::vector<FileTabella> tabelle;
    for (const TabellaEsempio& t : TabelleEsempio)
        tabelle.push_back(Leggi(cartella, t.file));
    FileTabella documenti = Leggi(cartella, "Documenti");
    if (giornoInstallazione != 0)
        for (FileTabella& appunti : tabelle)
            if (appunti.nome == "Appunti")
                SpostaAlGiorno(documenti, appunti, giornoInstallazione);
    if (ditta.righe.size() != 1 || ditta.campi.empty() || ditta.campi[0] != "DenominazioneBreve" ||
        ditta.righe[0][0] != NomeAziendaEsempio)
        throw rtl::Exception("Il file \"Ditta\" dell'azienda di esempio deve descrivere la sola azienda \"" +
                             std::string(NomeAziendaEsempio) + "\".");

    memtable::TnuvMemTable& aziende = dc.TabellaDitta;
    if (data::LocalizzaRecord(aziende, "DenominazioneBreve", NomeAziendaEsempio))
        throw rtl::Exception("L'azienda \"" + std::string(NomeAziendaEsempio) + "\" esiste già.");

    // Every table of the sample lies in the company's own folder.
    Accoda(aziende, ditta, ditta.righe[0]);
    aziende.Edit();
    for (int i = 0; i < aziende.Fields().Count(); ++i)
        if (aziende.Fields()[i]->FieldName().rfind("Cnd", 0) == 0)
            aziende.Fields()[i]->SetAsBoolean(true);
    aziende.Post();
    try {
        for (std::size_t i = 0; i < tabelle.size(); ++i) {
            memtable::TnuvMemTable& tabella = dc.*TabelleEsempio[i].tabella;
            tabella.EmptyTable();
            for (const Riga& riga : tabelle[i].righe)
                Accoda(tabella, tabelle[i], riga);
            dc.SalvaTabella(tabella, "Data", tabelle[i].nome, 1);
        }
        dc.LoadTabelle();
        InstallaDocumenti(dc, documenti);
        // The company is stored last: a failure before leaves no company behind.
        dc.SalvaTabella(aziende, "Data", "Ditta", 1);
    } catch (...) {
        if (data::LocalizzaRecord(aziende, "DenominazioneBreve", NomeAziendaEsempio))
            aziende.Delete();
        throw;
    }
    data::LocalizzaRecord(aziende, "DenominazioneBreve", NomeAziendaEsempio);
    dc.LoadTabelle();
}

} // namespace services
