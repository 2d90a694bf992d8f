// The customer, paid-state and period filter dialogs.
#include "archive/ui/FormFiltri.h"

#include "Support/ui/PulsantiConferma.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "data/DataModule.h"
#include "archive/FiltriElenco.h"
#include "data/FieldBinding.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace archive {

// The frame shared by the three filters, with each subclass filling Gruppo. The callers count only
// result 1 as confirmed, so esitoAnnulla only tells "Annulla" apart from the close box.
TFormFiltro::TFormFiltro(const char* nome, const char* didascalia, const char* gruppo, int esitoAnnulla)
    : QDialog(support::FinestraProprietaria())
{
    setObjectName(nome);
    setWindowTitle(QString::fromUtf8(didascalia));
    // Keeps the dialog above the window that owns it.
    support::TieniSopraProprietaria(this);
    Gruppo = new QGroupBox(QString::fromUtf8(gruppo), this);
    const support::TPulsantiConferma pulsanti = support::CreaPulsantiConferma(this);
    BtnConferma = pulsanti.BtnConferma;
    BtnAnnulla = pulsanti.BtnAnnulla;
    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(Gruppo);
    finestra->addLayout(pulsanti.Riga);
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    // The cancel result is captured per dialog: 2 for customer and paid state, 3 for period.
    connect(BtnAnnulla, &QPushButton::clicked, this, [this, esitoAnnulla] { done(esitoAnnulla); });
    posizione_ = support::CreaPosizioneSalvata(this);
}


// ---- customer ----

TFormFiltraCliente::TFormFiltraCliente() : TFormFiltro("FormFiltraCliente", "Filtra per cliente", "Scelta cliente", 2)
{
    EditDenominazione = new widgets::TComboBox(Gruppo);
    EditDenominazione->setObjectName("EditDenominazione");
    EditDenominazione->setEditable(true);
    // Typed text is not added to the list, but currentText still returns it. A confirmed name
    // therefore need not be one of the list's entries.
    EditDenominazione->setInsertPolicy(QComboBox::NoInsert);
    EditDenominazione->setMinimumWidth(280);
    auto* riga = new QHBoxLayout(Gruppo);
    riga->addWidget(new QLabel("Cliente:", Gruppo));
    riga->addWidget(EditDenominazione, 1);
}

TFormFiltraCliente* TFormFiltraCliente::Create()
{
    return support::CreaFormSicura<TFormFiltraCliente>();
}

void TFormFiltraCliente::showEvent(QShowEvent* evento)
{
    // The list is rebuilt before the base show handling, on the shows Apertura accepts, so
    // customers added since the last time appear.
    if (widgets::Apertura(evento)) {
        rtl::TStringList nomi;
        // Without the data module, only the "all customers" entry is offered.
        if (data::DC)
            data::RiempiListaDaCampo(nomi, data::DC->TabellaClienti, "Denominazione");
        EditDenominazione->clear();
        EditDenominazione->addItem(QString::fromUtf8(TuttiIClienti));
        for (int i = 0; i < nomi.Count(); ++i)
            EditDenominazione->addItem(QString::fromStdString(nomi[i]));
        // Index 0 is the "all customers" entry, so confirming without a choice removes the
        // customer filter.
        EditDenominazione->setCurrentIndex(0);
    }
    TFormFiltro::showEvent(evento);
}

// ---- paid state ----

TFormFiltraPagato::TFormFiltraPagato()
    : TFormFiltro("FormFiltraPagato", "Filtra per pagamento", "Scelta pagamento", 2)
{
    CbPagato = new widgets::TCheckBox(Gruppo);
    CbPagato->setObjectName("CbPagato");
    CbPagato->setText("Pagato");
    auto* riga = new QHBoxLayout(Gruppo);
    riga->addWidget(CbPagato);
}

TFormFiltraPagato* TFormFiltraPagato::Create()
{
    return support::CreaFormSicura<TFormFiltraPagato>();
}

// ---- period ----

TFormFiltraPeriodo::TFormFiltraPeriodo()
    : TFormFiltro("FormFiltraPeriodo", "Filtra per periodo", "Scelta periodo", 3)
{
    EditDataStart = new widgets::TDateEdit(Gruppo);
    EditDataStart->setObjectName("EditDataStart");
    EditDataStop = new widgets::TDateEdit(Gruppo);
    EditDataStop->setObjectName("EditDataStop");
    auto* griglia = new QGridLayout(Gruppo);
    griglia->addWidget(new QLabel("Da:", Gruppo), 0, 0);
    griglia->addWidget(EditDataStart, 0, 1);
    griglia->addWidget(new QLabel("A:", Gruppo), 1, 0);
    griglia->addWidget(EditDataStop, 1, 1);
}

TFormFiltraPeriodo* TFormFiltraPeriodo::Create()
{
    return support::CreaFormSicura<TFormFiltraPeriodo>();
}

void TFormFiltraPeriodo::showEvent(QShowEvent* evento)
{
    if (widgets::Apertura(evento)) {
        // Anno must be set before exec. With the default 0 these dates are invalid and the fields
        // open empty.
        EditDataStart->SetDate(QDate(Anno, 1, 1));
        EditDataStop->SetDate(QDate(Anno, 12, 31));
    }
    TFormFiltro::showEvent(evento);
}

// ---- the filter buttons ----

bool ChiediFiltroPeriodo(QAbstractButton& pulsante, FiltriElenco& filtri, int anno)
{
    // The period is reset to the whole year first. Raising the button, or any failure to confirm,
    // therefore leaves a whole-year filter.
    filtri.PeriodoIntero(anno);
    if (!pulsante.isChecked())
        return true;
    TFormFiltraPeriodo* dialogo = TFormFiltraPeriodo::Create();
    if (!dialogo)
        return false;
    dialogo->Anno = anno;
    // Only "Conferma" yields a start date. Any other result leaves it empty, which raises the
    // button below.
    const QDate da = dialogo->exec() == 1 ? dialogo->EditDataStart->Date() : QDate();
    // Read even when the dialog was not confirmed; it matters only together with a valid start.
    const QDate a = dialogo->EditDataStop->Date();
    // A confirmed dialog with either date blank also raises the button and keeps the whole year.
    if (da.isValid() && a.isValid()) {
        // Both ends are stored as program dates through rtl::EncodeDate, from the year, month and
        // day of the fields.
        filtri.DataDa = rtl::EncodeDate(da.year(), da.month(), da.day());
        filtri.DataA = rtl::EncodeDate(a.year(), a.month(), a.day());
    } else {
        pulsante.setChecked(false);
    }
    // The dialog is freed here and not kept between uses.
    delete dialogo;
    // True also when the dialog was not confirmed, so the list is filtered again with the reset
    // filter.
    return true;
}

bool ChiediFiltroCliente(QAbstractButton& pulsante, FiltriElenco& filtri)
{
    // Every customer again before asking; this stays when the button is up or the dialog is
    // refused.
    filtri.FiltroCliente = TuttiIClienti;
    if (!pulsante.isChecked())
        return true;
    TFormFiltraCliente* dialogo = TFormFiltraCliente::Create();
    if (!dialogo)
        return false;
    if (dialogo->exec() == 1)
        filtri.FiltroCliente = dialogo->EditDenominazione->currentText().toStdString();
    else
        pulsante.setChecked(false);
    delete dialogo;
    return true;
}

bool ChiediFiltroPagato(QAbstractButton& pulsante, FiltriElenco& filtri)
{
    // Reset to "*" before asking. A confirmed dialog sets "T" when the box is ticked and "F" when
    // it is not.
    filtri.FiltroPagato = "*";
    if (!pulsante.isChecked())
        return true;
    TFormFiltraPagato* dialogo = TFormFiltraPagato::Create();
    if (!dialogo)
        return false;
    if (dialogo->exec() == 1)
        filtri.FiltroPagato = dialogo->CbPagato->isChecked() ? "T" : "F";
    else
        pulsante.setChecked(false);
    delete dialogo;
    return true;
}

} // namespace archive
