// Number proposal and checks, contribution presets and named texts of the
// date, number and payment step.
#include "documents/PassoIva.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FunzioniData.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "documents/Composizione.h"
#include "documents/ServiziComposizione.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Paths.h"

namespace documents {

TPassoIva::TPassoIva(TComposizione& composizione) : composizione_(composizione) {}

TPassoIva::ModoIniziale TPassoIva::ModoInizialeDi(bool daDati) const
{
    // daDati wins over the header state.
    if (daDati) return ModoIniziale::CampiParziali;
    auto& testata = data::DC->TabellaClienteInFattura;
    // An empty table and a header without a date are both treated as a new document.
    if (testata.IsEmpty() || testata.FieldByName("Data")->IsNull()) return ModoIniziale::NuovaFattura;
    return ModoIniziale::Caricati;
}

int TPassoIva::ProssimoNumeroDocumento(rtl::TDateTime data)
{
    const int anno = support::AnnoData(data);
    // The archive proposal is always requested, even when a chosen first number or the edited
    // document's number then replaces it. An edited document 15 with no first number chosen
    // returns 15.
    int numero = composizione_.Servizi().NumeroProposto(anno);
    const StatoComposizione& stato = composizione_.Stato();
    if (stato.primoNumeroScelto) numero = stato.primoNumero;
    else if (stato.modifica) numero = data::DC->TabellaClienteInFattura.FieldByName("Numero")->AsInteger();
    // The year is recorded so that DaRiproporre stays false for later dates in the same year.
    annoUltimaProposta_ = anno;
    return numero;
}

bool TPassoIva::DaRiproporre(rtl::TDateTime data) const
{
    // annoUltimaProposta_ starts at 0, so the first date always reproposes. After a proposal for
    // 2024, a date in 2025 gives true and another 2024 date gives false.
    return annoUltimaProposta_ != support::AnnoData(data);
}

void TPassoIva::AnnoGiaProposto(rtl::TDateTime data)
{
    annoUltimaProposta_ = support::AnnoData(data);
}

std::string TPassoIva::ControlloAnno(rtl::TDateTime data) const
{
    // A new document may take any year.
    if (!composizione_.Stato().modifica) return {};
    // The comparison is with the stored header date, not with the last proposal.
    const int anno = support::AnnoData(data::DC->TabellaClienteInFattura.FieldByName("Data")->AsDateTime());
    if (anno == support::AnnoData(data)) return {};
    return "L'anno di riferimento della fattura è " + std::to_string(anno)
           + ".\nNon è possibile cambiare l'anno di riferimento di una fattura caricata.";
}

bool TPassoIva::ControlloNumero(int& numero, const std::string& modificatore, rtl::TDateTime data)
{
    ServiziComposizione& servizi = composizione_.Servizi();
    // This call with -1 precedes every check; the real number is passed only after an overwrite is
    // confirmed below.
    servizi.ConfermaSovrascrittura(-1, modificatore);
    // The proposal is written back through the reference so the caller can show it.
    if (numero == 0) numero = ProssimoNumeroDocumento(data);
    // A failed progressivity check returns before the previous number and suffix are recorded.
    if (!servizi.VerificaProgressivita(numero, modificatore, data)) return false;
    if (composizione_.Stato().modifica) {
        auto& testata = data::DC->TabellaClienteInFattura;
        numeroPrecedente_ = testata.FieldByName("Numero")->AsInteger();
        modificatorePrecedente_ = testata.FieldByName("Modificatore")->AsString();
        // An unchanged number and suffix on an edited document saves it over itself, so no
        // question is asked.
        if (numero == numeroPrecedente_ && modificatore == modificatorePrecedente_) return true;
    } else {
        // Only the number is reset for a new document; modificatorePrecedente_ keeps its last
        // value.
        numeroPrecedente_ = -1;
    }
    // A number that is free needs no question.
    if (!servizi.TrovaDocumento(numero, modificatore)) return true;
    if (support::MostraMessaggio("Una fattura con la stessa numerazione è già stata compilata. La fattura "
                                 "sovrascriverà la fattura precedente. Continuare?",
                                 "Attenzione!", support::MB_YESNO | support::MB_ICONWARNING | support::MB_DEFBUTTON2)
        != support::IDYES)
        return false;
    // The save replaces this very row, and no other another program stores meanwhile.
    servizi.ConfermaSovrascrittura(numero, modificatore);
    return true;
}

bool TPassoIva::SelezionaContributo(const std::string& descrizione)
{
    if (data::LocalizzaRecord(data::DC->TabellaContributi, "DescContributo", descrizione)) return true;
    support::MessaggioErroreChiave("MsgErr.CantFindContrib",
                                   "Non è stato possibile individuare il contributo o il carico indicato. La "
                                   "tabella 'Contributi' potrebbe essere corrotta.");
    return false;
}

std::vector<std::string> TPassoIva::NomiContributi()
{
    auto& contributi = data::DC->TabellaContributi;
    // The DAT file is loaded only when the table is empty and the file exists; otherwise an empty
    // table yields an empty list.
    if (contributi.IsEmpty()
        && rtl::FileExists(rtl::ResolvePathCase(support::SottocartellaCondivisa("Data") + "Contributi.DAT")))
        data::DC->CaricaTabellaDat(true, contributi, "Data", "Contributi");
    std::vector<std::string> nomi;
    data::PosizioneSalvata posizione(contributi);
    for (contributi.First(); !contributi.Eof(); contributi.Next())
        nomi.push_back(contributi.FieldByName("DescContributo")->AsString());
    return nomi;
}

std::string TPassoIva::ContributoPredefinito()
{
    auto* utente = support::ConfigurazioneUtente();
    // With no user configuration there is no default.
    return utente ? utente->ReadString("Predefiniti", "ContributoPredefinito", "") : std::string();
}

bool TPassoIva::SalvaContributoPredefinito(const std::string& descrizione)
{
    auto* utente = support::ConfigurazioneUtente();
    // Without a user configuration nothing is written and the call returns false.
    return utente && utente->WriteString("Predefiniti", "ContributoPredefinito", descrizione);
}

namespace preset_testi {

namespace {

bool Localizza(const std::string& nome, const std::string& tipo)
{
    // The key is the name together with the type, so one name can exist both as "CM" and as "PM".
    return data::LocalizzaRecordMultiplo(data::DC->TabellaCommenti, "IdCommento;IdTipologia", {nome, tipo});
}

void SalvaFile()
{
    data::DC->SalvaTabella(data::DC->TabellaCommenti, "Data", "Commenti", 1);
}

} // namespace

std::vector<std::string> Nomi(const std::string& tipo)
{
    auto& commenti = data::DC->TabellaCommenti;
    std::vector<std::string> nomi;
    data::PosizioneSalvata posizione(commenti);
    for (commenti.First(); !commenti.Eof(); commenti.Next())
        if (commenti.FieldByName("IdTipologia")->AsString() == tipo)
            nomi.insert(nomi.begin(), commenti.FieldByName("IdCommento")->AsString());
    return nomi;
}

std::string Testo(const std::string& nome, const std::string& tipo)
{
    // Localizza moves the TabellaCommenti cursor as a side effect.
    return Localizza(nome, tipo) ? data::DC->TabellaCommenti.FieldByName("Commento")->AsString() : std::string();
}

bool Elimina(const std::string& nome, const std::string& tipo)
{
    // The question comes before the lookup, so a Yes for a name that is gone returns false with
    // nothing changed.
    if (support::MessaggioDomandaChiaveTitolo("MsgQst.DeleteComment", "Eliminare la voce indicata?",
                                              "Conferma eliminazione", support::MB_DEFBUTTON2)
        != support::IDYES)
        return false;
    if (!Localizza(nome, tipo)) return false;
    data::DC->TabellaCommenti.Delete();
    SalvaFile();
    return true;
}

bool Salva(const std::string& tipo, const std::string& testo)
{
    // Only "CM" gets the comments title; every other type gets the payment one.
    const bool commenti = tipo == Commenti;
    const std::string nome = support::UserDialogs::Current().Prompt(
        commenti ? "Salva commenti/note" : "Salva modalità di pagamento", "Descrizione", 32, 0, nullptr);
    // An empty name from the prompt stores nothing.
    if (nome.empty()) return false;
    auto& tabella = data::DC->TabellaCommenti;
    // After a Yes the existing row is edited in place; otherwise a new row is appended. Both
    // branches write all three fields.
    if (Localizza(nome, tipo)) {
        if (support::MostraMessaggio("Descrizione già presente. Sovrascrivere?", "Inserimento duplicato",
                                     support::MB_YESNO | support::MB_ICONERROR | support::MB_DEFBUTTON2)
            != support::IDYES)
            return false;
        tabella.Edit();
    } else {
        tabella.Append();
    }
    tabella.FieldByName("IdCommento")->SetAsString(nome);
    tabella.FieldByName("IdTipologia")->SetAsString(tipo);
    tabella.FieldByName("Commento")->SetAsString(testo);
    tabella.Post();
    // The table file is rewritten after every stored change.
    SalvaFile();
    return true;
}

} // namespace preset_testi

} // namespace documents
