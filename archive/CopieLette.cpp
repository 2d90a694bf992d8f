// The copies as read, and their checks against the archive as it stands.
#include "archive/CopieLette.h"

#include "Support/FunzioniData.h"
#include "archive/ElencoCaricato.h"
#include "archive/FileDocumenti.h"
#include "data/DataModule.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/OpenFolder.h"

namespace archive {

RigaNota CopieLette::RigaCorrente() const
{
    const db::TDataSet& elenco = c_.dc.TabellaFatture;
    RigaNota riga{c_.DittaCorrente(),
                  c_.CodiceArchivio(),
                  support::AnnoData(elenco.FieldByName("Data")->AsDateTime()),
                  elenco.FieldByName("Fattura")->AsInteger(),
                  elenco.FieldByName("Modificatore")->AsString(),
                  elenco.FieldByName("Denominazione")->AsString(),
                  {}};
    // Every value but the number, which the row holds apart: a row renumbered
    // by another program keeps these.
    for (int i = 0; i < elenco.FieldCount(); ++i)
        if (elenco.Fields()[i]->FieldName() != "Fattura")
            riga.valori += elenco.Fields()[i]->AsString() + '\x1f';
    return riga;
}

std::string CopieLette::CambiamentoDellaRiga(const RigaNota& riga) const
{
    const db::TDataSet& elenco = c_.dc.TabellaFatture;
    const std::string valori = RigaCorrente().valori;
    // The fields whose values differ, in the order RigaCorrente writes them.
    bool soloPagamento = !riga.valori.empty() && valori != riga.valori;
    std::size_t prima = 0, ora = 0;
    for (int i = 0; i < elenco.FieldCount() && soloPagamento; ++i) {
        const std::string nome = elenco.Fields()[i]->FieldName();
        if (nome == "Fattura")
            continue;
        const std::size_t finePrima = riga.valori.find('\x1f', prima), fineOra = valori.find('\x1f', ora);
        if (finePrima == std::string::npos || fineOra == std::string::npos)
            break;
        if (riga.valori.compare(prima, finePrima - prima, valori, ora, fineOra - ora) != 0 && nome != "Pagato" &&
            nome != "DataPagamento")
            soloPagamento = false;
        prima = finePrima + 1;
        ora = fineOra + 1;
    }
    if (!soloPagamento)
        return " è stato modificato da un altro programma.";
    return elenco.FieldByName("Pagato")->AsBoolean() ? " è stato segnato come pagato da un altro programma."
                                                     : " è stato segnato come non pagato da un altro programma.";
}

std::optional<support::TSecHash::Digest> CopieLette::Impronta(const std::string& percorso)
{
    try {
        return support::TSecHash().HashFile(percorso);
    } catch (const support::ESecHashException&) {
        return std::nullopt;
    } catch (const rtl::EReadError&) {
        return std::nullopt;
    }
}

std::string CopieLette::CopiaCambiata(const CopiaLetta& copia, int* numeroAttuale)
{
    const RigaNota& riga = copia.riga;
    const auto esito = [&](int numero, std::string testo) {
        if (numeroAttuale)
            *numeroAttuale = numero;
        return testo;
    };
    const BloccoDitta blocco = c_.Blocca();
    elenco_.Prepara(riga.anno);
    memtable::TnuvMemTable& elenco = c_.dc.TabellaFatture;
    const std::string documento =
        "Il documento " + std::to_string(riga.numero) + riga.modificatore + " intestato a \"" + riga.nome + "\"";
    // A row holds the copy's document when it holds the values the copy was
    // read with (only its recipient, when none were read) and its file the
    // same bytes: a row of the same recipient and date under the number, a
    // replica another program renumbered there, is another document.
    const auto stessoDocumento = [&] {
        RigaNota altra = RigaCorrente();
        altra.numero = riga.numero;
        const bool valori =
            riga.valori.empty() ? altra.nome == riga.nome && altra.modificatore == riga.modificatore : altra == riga;
        return valori && (!copia.file || Impronta(documenti_.PercorsoRiga(elenco)) == copia.file);
    };
    // What another program changed in the document at its number, when it
    // is still there.
    std::string cambiamento;
    if (elenco_.Trova(riga.numero, riga.modificatore) && elenco.FieldByName("Denominazione")->AsString() == riga.nome) {
        if (stessoDocumento())
            return esito(riga.numero, {});
        cambiamento = CambiamentoDellaRiga(riga);
    }
    // The document under another number: a delete renumbered it.
    if (!riga.valori.empty() || copia.file) {
        const db::TDataSet::ControlsDisabledScope quiete(elenco);
        for (elenco.First(); !elenco.Eof(); elenco.Next()) {
            const int numero = elenco.FieldByName("Fattura")->AsInteger();
            if (numero != riga.numero && elenco.FieldByName("Denominazione")->AsString() == riga.nome &&
                stessoDocumento())
                return esito(numero, documento +
                                         " è stato rinumerato da un altro programma: "
                                         "ora è il documento " +
                                         std::to_string(numero) + riga.modificatore + ".");
        }
    }
    if (!cambiamento.empty())
        return esito(riga.numero, documento + cambiamento);
    return esito(-1, documento + " non è più nell'archivio: un altro programma "
                                 "lo ha eliminato o rinumerato.");
}

CopiaLetta CopieLette::CopiaDelDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                         rtl::TDateTime data, std::optional<support::TSecHash::Digest> file)
{
    const int anno = support::AnnoData(data);
    const db::TDataSet& elenco = c_.dc.TabellaFatture;
    if (elenco_.DellAnno(anno) && elenco_.Trova(numero, modificatore) &&
        elenco.FieldByName("Denominazione")->AsString() == nome && elenco.FieldByName("Data")->AsDateTime() == data)
        return {RigaCorrente(), file};
    return {{c_.DittaCorrente(), c_.CodiceArchivio(), anno, numero, modificatore, nome, {}}, file};
}

bool CopieLette::DiQuestaChiave(const RigaNota& riga, int numero, const std::string& modificatore, int anno) const
{
    return riga.ditta == c_.DittaCorrente() && riga.codice == c_.CodiceArchivio() && riga.anno == anno &&
           riga.numero == numero && riga.modificatore == modificatore;
}

std::optional<support::TSecHash::Digest> CopieLette::Impronta(int numero, const std::string& modificatore,
                                                              const std::string& nome, rtl::TDateTime data) const
{
    try {
        return Impronta(documenti_.Percorso(numero, modificatore, nome, data));
    } catch (const std::exception&) {
        // A name that cannot be a file's: no stored document has it.
        return std::nullopt;
    }
}

void CopieLette::IniziaModifica(int anno)
{
    modifica_.reset();
    elenco_.Carica(anno);
    const db::TDataSet& testata = c_.dc.TabellaClienteInFattura;
    const int numero = testata.FieldByName("Numero")->AsInteger();
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();
    // The document as the user saw it; what the index holds now may already
    // be another program's work. A document the tables hold without having
    // been shown from the archive starts from the archive as it is now.
    if (mostrata_ && DiQuestaChiave(mostrata_->riga, numero, modificatore, anno)) {
        modifica_ = mostrata_;
        return;
    }
    const std::string nome = testata.FieldByName("Denominazione")->AsString();
    const rtl::TDateTime data = testata.FieldByName("Data")->AsDateTime();
    modifica_ = CopiaDelDocumento(numero, modificatore, nome, data, Impronta(numero, modificatore, nome, data));
}

CopiaLetta CopieLette::CopiaInModifica(int numero, const std::string& modificatore, int anno)
{
    if (modifica_ && DiQuestaChiave(modifica_->riga, numero, modificatore, anno))
        return *modifica_;
    // No edit noted: the row as the loaded index lists it, that index read
    // first when it is not the year's.
    if (elenco_.Stato().ditta != c_.DittaCorrente() || elenco_.Stato().codice != c_.CodiceArchivio() ||
        elenco_.Stato().anno != anno)
        elenco_.Carica(anno);
    if (elenco_.Trova(numero, modificatore))
        return {RigaCorrente(), std::nullopt};
    return {{c_.DittaCorrente(),
             c_.CodiceArchivio(),
             anno,
             numero,
             modificatore,
             c_.dc.TabellaClienteInFattura.FieldByName("Denominazione")->AsString(),
             {}},
            std::nullopt};
}

void CopieLette::SeguiCopiaMostrata(int numero, const std::string& modificatore, int anno,
                                    const std::function<void()>& scrivi)
{
    const BloccoDitta blocco = c_.Blocca();
    const bool segue =
        mostrata_ && DiQuestaChiave(mostrata_->riga, numero, modificatore, anno) && CopiaCambiata(*mostrata_).empty();
    elenco_.Trova(numero, modificatore);
    scrivi();
    if (segue && elenco_.Trova(numero, modificatore))
        mostrata_ = CopiaLetta{RigaCorrente(), Impronta(documenti_.PercorsoRiga(c_.dc.TabellaFatture))};
}

} // namespace archive
