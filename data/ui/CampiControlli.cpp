// Copying between bound controls and the current record.
#include "data/ui/CampiControlli.h"

#include "Support/FunzioniData.h"
#include "Support/Supportstring.h"
#include "Support/ui/ControlliForm.h"
#include "data/FusioneTabella.h"
#include "data/ValoriAmmessi.h"
#include "masterdata/CampiObbligatori.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/ValidatoreCp1252.h"
#include "platform/widgets/NomeClasse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace data {

namespace {

struct Legame {
    QObject* controllo = nullptr;
    QString classe;
    Associazione associazione;
    db::TField* campo = nullptr;
};

// The binding of a component, with no field when it does not take part.
Legame LegameDi(db::TDataSet& ds, QObject* c)
{
    Legame l{c, widgets::NomeClasse(c), {}, nullptr};
    if (!ControlloAssociabile(l.classe.toStdString())) return l;
    l.associazione = AssociazioneDaNome(c->objectName().toStdString());
    if (l.associazione.tipo != TipoAssociazione::Nessuna) l.campo = ds.FindField(l.associazione.campo).Get();
    return l;
}

int IndiceVoce(const QComboBox* combo, const std::string& testo, bool prefisso)
{
    rtl::TStringList voci;
    for (int i = 0; i < combo->count(); ++i) voci.Add(combo->itemText(i).toStdString());
    return support::IndiceInLista(voci, testo, prefisso);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string TestoControlloAssociato(const Legame& l)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(l.controllo))
        return memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(l.controllo)) return combo->currentText().toStdString();
    if (auto* numero = qobject_cast<widgets::TCustomNumEdit*>(l.controllo)) return numero->PlainText().toStdString();
    // A date in any form the user may type goes to its field as "gg/mm/aaaa".
    if (auto* data = qobject_cast<widgets::TDateEdit*>(l.controllo); data && data->Date().isValid())
        return data->Date().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(l.controllo)) return edit->text().toStdString();
    return {};
}

// The control's text as its field takes it: a time typed with digits alone
// ("1030") in the form "10:30".
std::string TestoPerIlCampo(const Legame& l)
{
    const std::string testo = TestoControlloAssociato(l);
    return l.campo->DataType() == db::ftTime ? support::OraDigitata(testo) : testo;
}

} // namespace

void CampoInControllo(db::TDataSet& ds, QObject* componente, std::string_view)
{
    const Legame l = LegameDi(ds, componente);
    if (!l.campo) return;
    const std::string valore = l.campo->AsString();
    switch (l.associazione.tipo) {
    case TipoAssociazione::Testo:
    case TipoAssociazione::ChiaveTesto:
        if (auto* memo = qobject_cast<QPlainTextEdit*>(componente)) {
            memo->setPlainText(Q(valore).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        } else if (auto* numero = qobject_cast<widgets::TCustomNumEdit*>(componente)) {
            numero->SetValue(valore.empty() ? 0.0 : double(support::TestoInFloat(valore)));
        } else if (auto* combo = qobject_cast<QComboBox*>(componente)) {
            if (l.associazione.tipo == TipoAssociazione::ChiaveTesto) {
                combo->setCurrentIndex(IndiceVoce(combo, valore, true));
            } else {
                const int uguale = IndiceVoce(combo, valore, false);
                if (uguale >= 0) combo->setCurrentIndex(uguale);
                combo->setEditText(Q(valore));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(componente)) {
            edit->setText(Q(valore));
        }
        break;
    case TipoAssociazione::Indice:
        if (auto* combo = qobject_cast<QComboBox*>(componente)) {
            int indice = -1;
            if (l.campo->DataType() == db::ftSmallint || l.campo->DataType() == db::ftInteger) {
                try {
                    indice = l.campo->IsNull() ? -1 : l.campo->AsInteger();
                } catch (const rtl::Exception&) {
                    indice = -1;
                }
            } else {
                indice = IndiceVoce(combo, valore, false);
            }
            combo->setCurrentIndex(indice < combo->count() ? indice : -1);
        }
        break;
    case TipoAssociazione::Booleano:
        if (auto* spunta = qobject_cast<QCheckBox*>(componente))
            spunta->setChecked(!l.campo->IsNull() && l.campo->AsBoolean());
        break;
    case TipoAssociazione::Nessuna:
        break;
    }
}

void CampiInControlli(db::TDataSet& ds, QWidget* form)
{
    // Filling a control can make or free helper objects of another one (a combo
    // box's completer popup): only the controls still alive are filled.
    QList<QPointer<QObject>> controlli;
    for (QObject* c : form->findChildren<QObject*>()) controlli.append(c);
    for (const QPointer<QObject>& c : controlli)
        if (c) CampoInControllo(ds, c);
}

std::string ControlliInCampiSep(db::TDataSet& ds, QWidget* form, QWidget* etichetta, std::string_view separatore)
{
    for (QObject* c : form->findChildren<QObject*>()) {
        const Legame l = LegameDi(ds, c);
        if (!l.campo) continue;
        try {
            switch (l.associazione.tipo) {
            case TipoAssociazione::Testo:
            case TipoAssociazione::ChiaveTesto:
                l.campo->SetAsString(TestoPerCampo(l.associazione.tipo, TestoPerIlCampo(l), separatore,
                                                   l.classe == QLatin1String("TDateEdit")));
                // A number that converts may still be none the program can store.
                if (const std::string errore = ErroreValoreCampo(*l.campo); !errore.empty()) {
                    support::MostraErroreControllo(etichetta, errore, qobject_cast<QWidget*>(c));
                    return l.campo->FieldName();
                }
                break;
            case TipoAssociazione::Indice:
                if (auto* combo = qobject_cast<QComboBox*>(c)) l.campo->SetAsInteger(combo->currentIndex());
                break;
            case TipoAssociazione::Booleano:
                if (auto* spunta = qobject_cast<QCheckBox*>(c)) l.campo->SetAsBoolean(spunta->isChecked());
                break;
            case TipoAssociazione::Nessuna:
                break;
            }
        } catch (const rtl::Exception&) {
            support::MostraControllo(qobject_cast<QWidget*>(c));
            if (l.campo->DataType() == db::ftTime)
                support::ErroreOraCampo(etichetta, std::string(rtl::Trim(TestoControlloAssociato(l))));
            else
                support::ErroreFormatoCampo(etichetta);
            return l.campo->FieldName();
        }
    }
    return {};
}

std::string ControlliInCampi(db::TDataSet& ds, QWidget* form, QWidget* etichetta)
{
    return ControlliInCampiSep(ds, form, etichetta, SeparatorePredefinito);
}

bool RegistraDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta)
{
    if (ControlliInCampi(ds, form, etichetta).empty()) {
        ds.Post();
        return true;
    }
    ds.Cancel();
    return false;
}

bool AccodaDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta)
{
    ds.Append();
    return RegistraDaControlli(ds, form, etichetta);
}

bool ModificaDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta)
{
    ds.Edit();
    return RegistraDaControlli(ds, form, etichetta);
}

bool SalvaDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const std::string& campoChiave,
                      const std::string& valoreChiave)
{
    if (ds.Locate(campoChiave, db::Variant(valoreChiave), {})) ds.Edit();
    else ds.Append();
    return RegistraDaControlli(ds, form, etichetta);
}

ValoriLetti ValoriRiga(const db::TDataSet& ds)
{
    ValoriLetti valori;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (const db::TField* f = ds.Fields()[i]; !f->Calculated()) valori[f->FieldName()] = f->AsString();
    return valori;
}

namespace {

// The values read when they are the record's (of the same key value), else none.
ValoriLetti LettiDelRecord(const db::TDataSet& ds, const std::string& campoChiave, const ValoriLetti& letti)
{
    const auto chiave = letti.find(campoChiave);
    return chiave != letti.end() && chiave->second == ds.FieldByName(campoChiave)->AsString() ? letti : ValoriLetti{};
}

// The record being edited against its values as read (letti) and as the
// table held it before the edit (ora): the fields that both the user and
// another program changed, to different values; none when letti are not the
// record's.
RigaContesa CampiInConflitto(const db::TDataSet& ds, const std::string& chiave, const ValoriLetti& letti,
                             const ValoriLetti& ora)
{
    RigaContesa contesa{chiave};
    if (letti.empty()) return contesa;
    bool conflitto = false;
    for (const auto& [campo, prima] : letti) {
        const db::TFieldRef f = ds.FindField(campo);
        const auto altrui = ora.find(campo);
        if (!f || altrui == ora.end()) continue;
        // A field the user left holds the table's value: the user's is the one read.
        const std::string mia = f->AsString() == altrui->second ? prima : f->AsString();
        conflitto = conflitto || (mia != prima && altrui->second != prima && mia != altrui->second);
        contesa.campi.push_back(campo);
        contesa.etichette.push_back(f->DisplayLabel().empty() ? campo : f->DisplayLabel());
        contesa.base.push_back(prima);
        contesa.mia.push_back(mia);
        contesa.altrui.push_back(altrui->second);
    }
    if (!conflitto) contesa.campi.clear();
    return contesa;
}

} // namespace

std::string CampiCambiatiInCampi(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const ValoriLetti& letti,
                                 const std::function<void()>& altriCampi)
{
    std::vector<db::Variant> prima;
    for (int i = 0; i < ds.FieldCount(); ++i) prima.push_back(ds.Fields()[i]->Value());
    if (std::string errore = ControlliInCampi(ds, form, etichetta); !errore.empty()) return errore;
    if (altriCampi) altriCampi();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        db::TField& f = *ds.Fields()[i];
        const auto letto = letti.find(f.FieldName());
        if (!f.Calculated() && letto != letti.end() && letto->second == f.AsString()) f.SetValue(prima[std::size_t(i)]);
    }
    return {};
}

bool SalvaCampiCambiati(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const std::string& campoChiave,
                        const std::string& valoreChiave, const ValoriLetti& letti,
                        const std::function<void()>& altriCampi)
{
    const bool trovato = ds.Locate(campoChiave, db::Variant(valoreChiave), {});
    if (const auto k = letti.find(campoChiave); !trovato && k != letti.end() && k->second == valoreChiave) {
        // The row the controls were read from is no longer in the table:
        // another program deleted or renamed it. What was typed does not
        // come back as a new row under the old key.
        RigaContesa scomparsa{valoreChiave};
        for (const auto& [campo, valore] : letti) {
            scomparsa.campi.push_back(campo);
            scomparsa.base.push_back(valore);
            scomparsa.mia.push_back(valore);
        }
        // A row holding every other value as read, not all of them empty,
        // is the row renamed: the refusal names the new name.
        const db::TDataSet::ControlsDisabledScope quiete(ds);
        const bool pieno = std::any_of(letti.begin(), letti.end(), [&](const auto& letto) {
            return letto.first != campoChiave && !letto.second.empty();
        });
        for (ds.First(); pieno && !ds.Eof(); ds.Next())
            if (std::all_of(letti.begin(), letti.end(), [&](const auto& letto) {
                    const db::TFieldRef f = ds.FindField(letto.first);
                    return letto.first == campoChiave || (f && f->AsString() == letto.second);
                })) {
                scomparsa.sorte = RigaContesa::Sorte::Rinominata;
                scomparsa.aggiunteAltrui = {ds.FieldByName(campoChiave)->AsString()};
                break;
            }
        throw ETabellaCambiata(masterdata::NomeFileTabella(ds.Name()), {scomparsa}, false, true);
    }
    const ValoriLetti dellaRiga = trovato ? LettiDelRecord(ds, campoChiave, letti) : ValoriLetti{};
    const ValoriLetti ora = trovato ? ValoriRiga(ds) : ValoriLetti{};
    if (trovato) ds.Edit();
    else ds.Append();
    try {
        if (CampiCambiatiInCampi(ds, form, etichetta, dellaRiga, altriCampi).empty()) {
            // A field the user changed that the table holds changed since the
            // read, to another value: the user sees both before it is written.
            if (const RigaContesa contesa = CampiInConflitto(ds, valoreChiave, dellaRiga, ora); !contesa.campi.empty())
                throw ETabellaCambiata(masterdata::NomeFileTabella(ds.Name()), {contesa}, true);
            ds.Post();
            return true;
        }
    } catch (...) {
        ds.Cancel();
        throw;
    }
    ds.Cancel();
    return false;
}

void MostraConCampiCambiati(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const std::string& campoChiave,
                            const std::string& valoreChiave, ValoriLetti& letti,
                            const std::function<void()>& altriCampi, const std::function<void()>& mostra)
{
    // Without the record the controls keep what was typed, and letti stay:
    // the row they were read from is gone, a save under its key is refused.
    if (!ds.Locate(campoChiave, db::Variant(valoreChiave), {})) return;
    ValoriLetti ora = ValoriRiga(ds);
    const ValoriLetti dellaRiga = LettiDelRecord(ds, campoChiave, letti);
    // The record is edited only to be shown: nothing of it is stored.
    const db::TDataSet::ControlsDisabledScope quiete(ds);
    ds.Edit();
    try {
        if (CampiCambiatiInCampi(ds, form, etichetta, dellaRiga, altriCampi).empty()) {
            CampiInControlli(ds, form);
            if (mostra) mostra();
        }
    } catch (...) {
        ds.Cancel();
        throw;
    }
    ds.Cancel();
    letti = std::move(ora);
}

void ImpostaLunghezzeControlli(db::TDataSet& ds, QWidget* form)
{
    for (QObject* c : form->findChildren<QObject*>()) {
        const Legame l = LegameDi(ds, c);
        if (!l.campo || l.associazione.tipo != TipoAssociazione::Testo || l.campo->DataType() != db::ftString)
            continue;
        const int lunghezza = l.campo->Size();
        QLineEdit* riga = nullptr;
        if (l.classe == QLatin1String("TEdit")) riga = static_cast<QLineEdit*>(c);
        else if (l.classe == QLatin1String("TComboBox")) riga = static_cast<QComboBox*>(c)->lineEdit();
        else if (l.classe == QLatin1String("TMemo")) {
            auto* memo = static_cast<widgets::TMemo*>(c);
            memo->SetMaxLength(memo->MaxLength() > 0 ? std::min(memo->MaxLength(), lunghezza) : lunghezza);
        }
        if (riga) {
            riga->setMaxLength(std::min(riga->maxLength(), lunghezza));
            if (!riga->validator()) riga->setValidator(new widgets::TValidatoreCp1252(riga));
        }
    }
}

} // namespace data
