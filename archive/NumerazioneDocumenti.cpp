// New documents' numbers and the date order, from the index or its summary.
#include "archive/NumerazioneDocumenti.h"

#include "Support/FunzioniData.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "archive/ElencoCaricato.h"
#include "data/DataModule.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace archive {

int NumerazioneDocumenti::ProssimoNumero(int anno)
{
    c_.anno = anno;
    elenco_.Prepara(anno);
    return elenco_.NumeroDopoUltimo();
}

int NumerazioneDocumenti::NumeroProposto(int anno)
{
    if (elenco_.DellAnno(anno))
        return ProssimoNumero(anno);
    const BloccoDitta blocco = c_.Blocca(UsoDitta::Lettura);
    if (const std::optional<SommarioElenco> sommario = SommarioAttuale(anno)) {
        c_.anno = anno;
        propostaDaSommario_ = ElencoProposto{c_.DittaCorrente(), c_.CodiceArchivio(), anno};
        return sommario->ultimo + 1;
    }
    const int numero = ProssimoNumero(anno);
    // The index was read whole: the next program started finds its summary.
    elenco_.RegistraSommario();
    return numero;
}

bool NumerazioneDocumenti::NumeroPreso(int numero, const std::string& modificatore)
{
    const int anno = c_.anno;
    if (propostaDaSommario_ == ElencoProposto{c_.DittaCorrente(), c_.CodiceArchivio(), anno} &&
        !elenco_.DellAnno(anno)) {
        const std::optional<SommarioElenco> sommario = SommarioAttuale(anno);
        if (sommario && numero > sommario->ultimo)
            return false;
        elenco_.Prepara(anno);
    }
    return elenco_.Trova(numero, modificatore);
}

std::optional<SommarioElenco> NumerazioneDocumenti::SommarioAttuale(int anno)
{
    const BloccoDitta blocco = c_.Blocca(UsoDitta::Lettura);
    // A save stopped half way is finished or undone first: the summary then
    // holds for the index it left, or not at all.
    elenco_.Recupera();
    return SommarioValido(c_.PercorsoElenco(anno));
}

int NumerazioneDocumenti::PrimoDocumentoPosteriore(int numero, const std::string& modificatore, rtl::TDateTime data)
{
    memtable::TnuvMemTable& elenco = c_.dc.TabellaFatture;
    if (elenco.IsEmpty())
        return -1;
    const db::TBookmark posizione = elenco.GetBookmark();
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    for (elenco.First(); !elenco.Eof(); elenco.Next()) {
        const int fattura = elenco.FieldByName("Fattura")->AsInteger();
        if (elenco.FieldByName("Modificatore")->AsString() == modificatore && fattura < numero &&
            elenco.FieldByName("Data")->AsDateTime() > data)
            return fattura;
    }
    elenco.GotoBookmark(posizione);
    return -1;
}

bool NumerazioneDocumenti::VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data)
{
    const int anno = support::AnnoData(data);
    if (!elenco_.DellAnno(anno)) {
        // A number past the highest, dated no earlier than the latest of its
        // suffix, keeps the order.
        const std::optional<SommarioElenco> sommario = SommarioAttuale(anno);
        if (sommario && numero > sommario->ultimo && !(sommario->UltimaData(modificatore) > data))
            return true;
    }
    // The index loaded takes in what another program changed since.
    elenco_.Prepara(anno);
    const int posteriore = PrimoDocumentoPosteriore(numero, modificatore, data);
    if (posteriore < 0)
        return true;
    const std::string testo = "Esistono fatture con data posteriore a quella indicata (fattura " +
                              std::to_string(posteriore) + modificatore +
                              "). La progressività delle fatture non risulta pertanto garantita. "
                              "Si desidera procedere comunque?";
    return support::MostraMessaggio(testo, "Attenzione!",
                                    support::MB_YESNO | support::MB_ICONWARNING | support::MB_DEFBUTTON2) ==
           support::IDYES;
}

} // namespace archive
