// Where the data module's table files lie, loading the current company's
// tables, saving a table, and the names and paths of stored documents.
#include "data/DataModule.h"

#include "data/GiornaleInsieme.h"

#include "data/ErroreLetturaTabella.h"
#include "data/StruttureTabelle.h"
#include "data/SupportDB.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/OwnedLists.h"
#include "masterdata/TipologieDocumenti.h"
#include "platform/db/Field.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <sys/stat.h>
#include <typeinfo>

namespace data {
namespace {

// Table files are written with this spelling; reading finds any case of it.
const std::string EstensioneTabelle = "DAT";

memtable::TnuvMemTable* SoloTnuvMemTable(db::TDataSet& tabella)
{
    if (typeid(tabella) != typeid(memtable::TnuvMemTable))
        return nullptr;
    return static_cast<memtable::TnuvMemTable*>(&tabella);
}

std::string Estensione(const std::string& estensione)
{
    // "DAT", ".DAT", "dat" and ".dat" all name the one spelling of table files.
    std::string e = estensione.rfind('.', 0) == 0 ? estensione.substr(1) : estensione;
    return rtl::SameText(e, EstensioneTabelle) ? EstensioneTabelle : e;
}

// The folder named by percorso (no final "/") as rtl::ResolvePathCase finds
// it, made when missing (in the folder dentro, made first); with the final
// "/". A folder there under the very name, as a program meets it every time
// after the first, costs one look instead of three, each a round trip on a
// network share; none while this program holds the folder by that path.
std::string CartellaRisolta(const std::string& dentro, const std::string& percorso)
{
    if (os::BloccoCartella::TenutaDalPercorso(percorso))
        return percorso + "/";
    struct stat info {};
    const rtl::AtPath at = rtl::At(percorso);
    if (::fstatat(at.dir, at.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode))
        return percorso + "/";
    support::CreaCartella(dentro);
    const std::string cartella = rtl::ResolvePathCase(percorso) + "/";
    support::CreaCartella(cartella);
    return cartella;
}

} // namespace

std::string TDC::DittaCorrente() const
{
    if (!TabellaDitta.Active() || TabellaDitta.IsEmpty())
        return {};
    return TabellaDitta.FieldByName("DenominazioneBreve")->AsString();
}

bool TDC::TabellaCondivisa(const std::string& nome) const
{
    const std::string campo = "Cnd" + nome;
    if (!EsisteCampo(TabellaDitta, campo) || TabellaDitta.IsEmpty())
        return true;
    return !TabellaDitta.FieldByName(campo)->AsBoolean();
}

std::string TDC::CartellaTabelle(bool condivisa, const std::string& sottocartella)
{
    return CartellaDatiDitta(condivisa, sottocartella, DittaCorrente());
}

std::string TDC::CartellaDatiDitta(bool condivisa, const std::string& sottocartella, const std::string& ditta)
{
    if (condivisa)
        return support::SottocartellaCondivisa(sottocartella);
    // A company folder copied from Windows may spell the name in another case.
    // The shared folder's subfolder as SottocartellaCondivisa names it, not made yet.
    const std::string dati = support::CartellaCondivisaCorrente() + rtl::TranslateWindowsPath(sottocartella) + "/";
    return CartellaRisolta(dati, rtl::SafeFilePath(dati, ditta));
}

std::string TDC::CartellaArchivio(const std::string& codice)
{
    const std::string ditta = CartellaTabelle(false, "Data");
    return CartellaRisolta(ditta, rtl::SafeFilePath(ditta, codice));
}

std::string TDC::PercorsoTabella(bool condivisa, const std::string& nome)
{
    std::string cartella = support::SottocartellaCondivisa("Data");
    if (!condivisa)
        cartella = rtl::ResolvePathCase(rtl::SafeFilePath(cartella, DittaCorrente())) + "/";
    return cartella + nome + "." + EstensioneTabelle;
}

namespace {

// The reader's own words about a file's bytes, and the user's words for them.
struct MotivoLettore {
    const char* inglese;
    const char* italiano;
};
const MotivoLettore MotiviLettore[] = {
    {"Stream read error", "finisce prima della tabella"},
    {"Invalid property value", "un valore non è del tipo che la tabella prevede"},
    {"Invalid stream format", "non comincia come un file di tabella"},
    {"Unknown field type", "un campo è di un tipo sconosciuto"},
    {"Too many fielddefs", "dichiara più campi di quanti una tabella ne possa avere"},
    {"Couldnt determine field count", "il numero dei campi non si legge"},
};

const MotivoLettore* Motivo(const std::string& testo)
{
    for (const MotivoLettore& m : MotiviLettore)
        if (testo.rfind(m.inglese, 0) == 0)
            return &m;
    return nullptr;
}

// What is wrong with the file in the user's words ("" when the reader does
// not say); also rows that break a unique index, as a load meets them.
std::string MotivoLettura(const std::string& testo)
{
    if (testo.rfind("Duplicate index value", 0) == 0)
        return "due righe hanno la stessa chiave";
    const MotivoLettore* m = Motivo(testo);
    return m ? m->italiano : "";
}

// The user's message of a damaged file, with what is wrong with it ("" when unknown).
rtl::EReadError FileDanneggiato(const std::string& percorso, const std::string& motivo,
                                std::source_location dove = std::source_location::current())
{
    return rtl::EReadError("Il file \"" + percorso + "\" non si legge come tabella" +
                               (motivo.empty() ? std::string() : " (" + motivo + ")") +
                               ": è danneggiato. Ripristinarlo da una copia di sicurezza; il file resta com'è.",
                           dove);
}

// The same check for a table loaded from the file.
void VerificaCampiTabella(const db::TDataSet& tabella, const std::string& percorso)
{
    VerificaCampiElenco([&](const std::string& campo) { return tabella.FieldDefs().IndexOf(campo) >= 0; }, percorso);
}

} // namespace

bool ErroreDelLettore(const std::exception& errore)
{
    return Motivo(errore.what()) != nullptr;
}

void ErroreLetturaTabella(const std::exception& errore, const std::string& percorso)
{
    const std::string testo = errore.what();
    // Already the user's message about this very file (it cannot be opened, is no file).
    if (testo.find("\"" + percorso + "\"") != std::string::npos)
        throw;
    if (testo == "Stream read error")
        throw rtl::EReadError("Il file \"" + percorso +
                              "\" finisce prima della tabella: è stato troncato, forse mentre un altro programma lo "
                              "scriveva. Riprovare tra qualche istante; se il messaggio si ripete, il file è "
                              "danneggiato.");
    throw FileDanneggiato(percorso, MotivoLettura(testo));
}

void VerificaCampiElenco(const std::function<bool(const std::string&)>& presente, const std::string& percorso)
{
    for (const std::string& campo : CampiElencoDocumenti())
        if (!presente(campo))
            throw FileDanneggiato(percorso, "manca il campo \"" + campo + "\"");
}

void CampoSconosciuto(const std::string& percorso)
{
    throw FileDanneggiato(percorso, "un campo ha un nome che la tabella non conosce");
}

void LeggiFileTabella(memtable::TnuvMemTable& tabella, const std::string& percorso,
                      memtable::TnuvStreamFormatSteps& formato)
{
    try {
        tabella.LoadFromFileViaFormat(percorso, &formato);
        if (!tabella.Active())
            tabella.Open();
    } catch (const std::exception& e) {
        ErroreLetturaTabella(e, percorso);
    }
}

void LeggiFileElenco(memtable::TnuvMemTable& tabella, const std::string& percorso,
                     memtable::TnuvStreamFormatSteps& formato)
{
    LeggiFileTabella(tabella, percorso, formato);
    try {
        VerificaCampiTabella(tabella, percorso);
    } catch (...) {
        // No row is read by fields the file lacks.
        tabella.EmptyTable();
        throw;
    }
}

void TDC::CaricaTabellaDaFile(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                              const std::string& file, const std::string& ordinamento,
                              const std::string& estensione)
{
    memtable::TnuvMemTable* t = SoloTnuvMemTable(tabella);
    if (!t)
        return;
    const std::string cartella = CartellaTabelle(condivisa, sottocartella);
    const std::string percorso = rtl::ResolvePathCase(rtl::SafeFilePath(cartella, file + "." + Estensione(estensione)));
    const bool seguita = Seguita(*t);
    if (seguita) {
        NotaCartella(cartella);
        // Tables saved as one that a kill left half written are whole again first.
        RecuperaInsiemeInterrotto(cartella, AttesaTabelle);
    }
    // No file is a table not made yet; anything else at its name is refused,
    // never taken for no table and written over.
    const bool esiste = rtl::RegularFileExists(percorso);
    std::string byte;
    try {
        if (esiste && seguita) {
            // The bytes read are the ones the table holds: a later save
            // compares the file with them.
            byte = LeggiFile(percorso);
            CaricaDaByte(*t, byte);
        } else if (esiste) {
            t->LoadFromFileViaFormat(percorso, &SaveFormat);
            DopoCaricamento(*t);
        }
        if (esiste)
            VerificaCampiLetti(*t, percorso);
    } catch (const std::exception& e) {
        ErroreLetturaTabella(e, percorso);
    }
    if (const std::string campi(rtl::Trim(ordinamento)); !campi.empty())
        t->SortOn(campi, t->SortOptions());
    if (seguita)
        NotaFileLetto(*t, percorso, esiste, std::move(byte));
}

void TDC::VerificaCampiLetti(memtable::TnuvMemTable& tabella, const std::string& percorso)
{
    const DefinizioneTabella* d = Definizione(tabella);
    if (!d || d->conservazione != Conservazione::IndiceAnnuale)
        return;
    try {
        VerificaCampiTabella(tabella, percorso);
    } catch (...) {
        // The table takes back its own fields, empty: nothing meets the
        // damaged ones the file gave it.
        tabella.Close();
        CreaStruttura(tabella, *d);
        throw;
    }
}

void TDC::CaricaTabellaDat(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                           const std::string& file)
{
    CaricaTabellaDaFile(condivisa, tabella, sottocartella, file, "", EstensioneTabelle);
}

void TDC::CaricaTabellaOrdinata(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                                const std::string& file, const std::string& ordinamento)
{
    CaricaTabellaDaFile(condivisa, tabella, sottocartella, file, ordinamento, EstensioneTabelle);
}

bool TDC::CondivisaPer(const db::TDataSet& tabella, const std::string& file) const
{
    // The registry's place for the table's own file; any other name follows
    // the company's flag of that name.
    const DefinizioneTabella* d = Definizione(tabella);
    if (d && rtl::SameText(d->file, file)) {
        switch (d->conservazione) {
        case Conservazione::Condivisa: return true;
        case Conservazione::Ditta: return false;
        case Conservazione::SecondoCnd: return TabellaCondivisa(d->regola);
        default: break;
        }
    }
    return TabellaCondivisa(file);
}

void TDC::RicaricaTabella(db::TDataSet& tabella, const std::string& sottocartella, const std::string& file)
{
    CaricaTabellaDaFile(CondivisaPer(tabella, file), tabella, sottocartella, file, "", EstensioneTabelle);
}

void TDC::SalvaTabellaSuFile(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                             const std::string& file, int salva)
{
    memtable::TnuvMemTable* t = SoloTnuvMemTable(tabella);
    if (!t || salva != 1)
        return;
    RifiutaSeNonCaricata(*t, file);
    if (const auto collegate = insieme_.find(t); collegate != insieme_.end()) {
        SalvaInsieme(condivisa, *t, sottocartella, file, collegate->second);
        return;
    }
    const std::string cartella = CartellaTabelle(condivisa, sottocartella);
    // Over the file the load read, whatever the case of its name.
    const std::string percorso = rtl::ResolvePathCase(rtl::SafeFilePath(cartella, file + "." + EstensioneTabelle));
    RecuperaInsiemeInterrotto(cartella, AttesaTabelle);
    const os::BloccoCartella blocco(cartella, AttesaTabelle);
    try {
        ScriviTabella(*t, percorso, file, BloccaCartellaTabelle(blocco, cartella, condivisa));
    } catch (const rtl::Exception& e) {
        // The file another program wrote since, read to carry this program's changes into it.
        if (ErroreDelLettore(e))
            ErroreLetturaTabella(e, percorso);
        throw;
    }
}

void TDC::RifiutaSeNonCaricata(const db::TDataSet& tabella, const std::string& file) const
{
    if (const auto n = nonCaricate_.find(&tabella); n != nonCaricate_.end())
        throw rtl::EDatabaseError("Il file della tabella \"" + file +
                                  "\" non è stato letto: la tabella non viene salvata, per non sostituire il file.\n" +
                                  n->second);
}

void TDC::SalvaTabella(db::TDataSet& tabella, const std::string& sottocartella, const std::string& file, int salva)
{
    SalvaTabellaSuFile(CondivisaPer(tabella, file), tabella, sottocartella, file, salva);
}

bool TDC::TabellaComeLetta(db::TDataSet& tabella)
{
    memtable::TnuvMemTable* t = SoloTnuvMemTable(tabella);
    const auto letto = letti_.find(&tabella);
    if (!t || !Seguita(*t) || letto == letti_.end() || letto->second.righe != t->Common().DataID())
        return false;
    if (!letto->second.esiste)
        return t->IsEmpty();
    return t->SaveToStringViaFormat(&SaveFormat) == letto->second.byte;
}

void TDC::CaricaTabellaDiDitta(const DefinizioneTabella& d, memtable::TnuvMemTable& tabella,
                               std::vector<ErroreCaricamento>& errori)
{
    std::string percorso;
    try {
        const bool condivisa = CondivisaPer(tabella, d.file);
        percorso = rtl::ResolvePathCase(CartellaTabelle(condivisa, "Data") + d.file + "." + EstensioneTabelle);
        // A company without its own file of a table starts with none of the
        // rows that the company shown before had.
        if (!rtl::FileExists(percorso)) {
            tabella.EmptyTable();
            nonCaricate_.erase(&tabella);
        }
        CaricaTabellaDaFile(condivisa, tabella, "Data", d.file, d.ordinamento, EstensioneTabelle);
    } catch (const std::exception& e) {
        tabella.EmptyTable();
        nonCaricate_[&tabella] = e.what();
        errori.push_back({d.nome, percorso, e.what()});
    }
}

std::vector<ErroreCaricamento> TDC::LoadTabelle()
{
    std::vector<ErroreCaricamento> errori;
    // The in-document tables take the structure of their samples, user-defined
    // fields included.
    for (const Voce& v : tabelle_) {
        const DefinizioneTabella& d = *v.definizione;
        if (d.conservazione != Conservazione::Campione)
            continue;
        try {
            CaricaTabellaDaFile(true, *v.tabella, "TableSamples", d.file, "", d.estensione);
        } catch (const std::exception& e) {
            errori.push_back({d.nome, CartellaTabelle(true, "TableSamples") + d.file + "." + d.estensione, e.what()});
        }
    }
    memtable::TnuvMemTable* const dati[] = {
        &TabellaAppunti, &TabellaContributi, &TabellaAliquoteIva, &TabellaUnitaMisura, &TabellaAltroFatture,
        &TabellaCommenti, &TabellaDiciture, &TabellaFiscaleClienti, &TabellaRiba, &TabellaArticoli,
        &TabellaClienti, &TabellaFormati, &TabellaGruppiClienti, &TabellaGruppi, &TabellaTrasporto};
    for (memtable::TnuvMemTable* t : dati)
        CaricaTabellaDiDitta(*Definizione(*t), *t, errori);
    // A print-format file that could not be read is not completed either: the
    // save would replace it.
    try {
        if (!nonCaricate_.count(&TabellaFormati))
            InizializzaFormati();
    } catch (const std::exception& e) {
        errori.push_back({"TabellaFormati", "", e.what()});
    }
    CaricaUnitaMisura();
    return errori;
}

void TDC::InizializzaFormati()
{
    std::unique_ptr<rtl::TStringList> tipi = masterdata::ElencoTipiDocumento(TabellaTipologieDocumenti);
    bool aggiunti = false;
    for (int i = 0; i < tipi->Count(); ++i) {
        const std::string& tipo = tipi->Strings(i);
        if (LocalizzaRecord(TabellaFormati, "Tipologia", tipo))
            continue;
        const support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
        TabellaFormati.Append();
        TabellaFormati.FieldByName("Tipologia")->SetAsString(tipo);
        TabellaFormati.FieldByName("Formato")->SetAsString(
            configurazione ? configurazione->ReadString("FormatiStampa", "FormatoStampa" + tipo, "") : "");
        TabellaFormati.Post();
        aggiunti = true;
    }
    // Written only when a kind was added: a company folder that cannot be
    // written still opens when its formats are complete. Nobody typed the
    // rows added: where another program opening the company stored its own
    // rows of those kinds meanwhile, its rows stay and the save is not refused.
    if (aggiunti) {
        NotaRighePredefinite(TabellaFormati);
        SalvaTabella(TabellaFormati, "Data", "Formati", 1);
    }
}

void TDC::CaricaUnitaMisura()
{
    support::LiberaStringListConOggetti(ElencoUnitaMisura);
    ElencoUnitaMisura = new rtl::TStringList();
    TabellaUnitaMisura.First();
    while (!TabellaUnitaMisura.Eof()) {
        ElencoUnitaMisura->Add(TabellaUnitaMisura.FieldByName("Unita")->AsString());
        TabellaUnitaMisura.Next();
    }
}

std::string TDC::NomeFileDocumento(const std::string& prefisso, int numero, const std::string& modificatore,
                                   const std::string& nome, rtl::TDateTime data)
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(data, anno, mese, giorno);
    std::string risultato = prefisso + std::to_string(numero);
    if (!modificatore.empty())
        risultato += "." + modificatore;
    return risultato + " - " + nome + " (" + std::to_string(giorno) + "-" + std::to_string(mese) + "-" +
           std::to_string(anno) + ")";
}

std::string TDC::NomeDocumento(int numero, const std::string& modificatore, const std::string& nome,
                               rtl::TDateTime data)
{
    return NomeFileDocumento("Doc", numero, modificatore, nome, data);
}

std::string TDC::PercorsoDocumento(const std::string& codice, int numero, const std::string& modificatore,
                                   const std::string& nome, rtl::TDateTime data)
{
    return rtl::SafeFilePath(CartellaArchivio(codice), NomeDocumento(numero, modificatore, nome, data) + ".pnt");
}

} // namespace data
