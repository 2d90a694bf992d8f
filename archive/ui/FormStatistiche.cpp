// The statistics window: filters, tabs and the chart.
#include "archive/ui/FormStatistiche.h"

#include "archive/BloccoDitta.h"
#include "archive/ui/FinestreRiepiloghi.h"

#include "archive/ElencoAnnuale.h"
#include "archive/FiltriElenco.h"
#include "archive/ui/GrigliaDocumenti.h"
#include "components/TGraficoWidget.h"
#include "components/TMinModal.h"

#include "Support/GestioneEccezioni.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/QtUserDialogs.h"
#include "data/DataModule.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/ControlliNominati.h"
#include "platform/widgets/Controls.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace archive {

// Guarded pointer to the open window; it reads null once the window deletes itself on close.
QPointer<TFormStatistiche> FormStatistiche;

namespace {

const char* const Unita = "FormStatistiche.cpp";

} // namespace

TFormStatistiche::TFormStatistiche(archive::TArchivioDocumenti& archivio, QWidget* parent)
    : QDialog(parent ? parent : support::FinestraProprietaria()), archivio_(archivio)
{
    setObjectName("FormStatistiche");
    setWindowTitle("Statistiche");
    setAttribute(Qt::WA_DeleteOnClose);
    // Minimise and maximise buttons let the chart be enlarged.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    GrpPeriodo = widgets::Crea<widgets::TGroupBox>(this, "GrpPeriodo");
    GrpPeriodo->setTitle("Filtra per periodo");
    LblAnno = widgets::Crea<widgets::TLabel>(GrpPeriodo, "LblAnno", "Anno");
    EditAnno = widgets::Crea<widgets::TComboBox>(GrpPeriodo, "EditAnno");
    EditAnno->setEditable(false);
    archive::RiempiAnni(*EditAnno);
    LblMese = widgets::Crea<widgets::TLabel>(GrpPeriodo, "LblMese", "Mese");
    EditMese = widgets::Crea<widgets::TComboBox>(GrpPeriodo, "EditMese");
    EditMese->setEditable(false);
    // The position of the chosen month becomes Filtro().Mese.
    for (const char* mese : archive::MesiStatistiche)
        EditMese->addItem(QString::fromUtf8(mese));
    LblAnno->setBuddy(EditAnno);
    LblMese->setBuddy(EditMese);
    auto* periodo = new QHBoxLayout(GrpPeriodo);
    periodo->addWidget(LblAnno);
    periodo->addWidget(EditAnno);
    periodo->addSpacing(8);
    periodo->addWidget(LblMese);
    periodo->addWidget(EditMese);

    GrpCliente = widgets::Crea<widgets::TGroupBox>(this, "GrpCliente");
    GrpCliente->setTitle("Filtra per cliente");
    LblCliente = widgets::Crea<widgets::TLabel>(GrpCliente, "LblCliente", "Cliente");
    EditDenominazione = widgets::Crea<widgets::TComboBox>(GrpCliente, "EditDenominazione");
    EditDenominazione->setEditable(false);
    EditDenominazione->setMinimumWidth(260);
    LblCliente->setBuddy(EditDenominazione);
    auto* cliente = new QHBoxLayout(GrpCliente);
    cliente->addWidget(LblCliente);
    cliente->addWidget(EditDenominazione, 1);

    Tabs = widgets::Crea<QTabBar>(this, "Tabs");
    // Tab texts are matched by SerieDaScheda in CambiaFiltro, so they must be the names it knows.
    for (const char* scheda : archive::SchedeStatistiche)
        Tabs->addTab(QString::fromUtf8(scheda));
    Tabs->setCurrentIndex(0);
    auto* grafico = widgets::Crea<components::TChartGraphWidget>(this, "Grafico");
    grafico->setMinimumSize(560, 300);
    // Kept as its base type; Chart() casts it back, which holds only while Grafico is the widget
    // made here.
    Grafico = grafico;

    BtnConferma = widgets::Crea<widgets::TBitBtn>(this, "BtnConferma", "Conferma");
    BtnAnnulla = widgets::Crea<widgets::TBitBtn>(this, "BtnAnnulla", "Annulla");
    BtnFastHint = services::PulsanteSuggerimenti(this);
    MinModal = new components::TMinModal(this);
    MinModal->setObjectName("MinModal");

    auto* filtri = new QHBoxLayout;
    filtri->addWidget(GrpPeriodo);
    filtri->addWidget(GrpCliente, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(BtnFastHint);
    pulsanti->addStretch();
    pulsanti->addWidget(BtnConferma);
    pulsanti->addWidget(BtnAnnulla);
    auto* finestra = new QVBoxLayout(this);
    finestra->addLayout(filtri);
    finestra->addWidget(Tabs);
    finestra->addWidget(Grafico, 1);
    finestra->addLayout(pulsanti);
    resize(760, 520);

    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla", 2);
    // All three filters reload through FiltroCambiato, which does nothing until pronto_ is set.
    for (QComboBox* c : {static_cast<QComboBox*>(EditAnno), static_cast<QComboBox*>(EditMese),
                         static_cast<QComboBox*>(EditDenominazione)})
        connect(c, &QComboBox::currentIndexChanged, this, &TFormStatistiche::FiltroCambiato);
    // A tab change only redraws from what is already loaded; it does not reload the year.
    connect(Tabs, &QTabBar::currentChanged, this, [this](int scheda) {
        if (pronto_)
            CambiaFiltro(scheda);
    });
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { done(2); });
    posizione_ = support::CreaPosizioneSalvata(this);
}

TFormStatistiche::~TFormStatistiche() = default;

TFormStatistiche* TFormStatistiche::Create(archive::TArchivioDocumenti& archivio)
{
    FormStatistiche = support::CreaFormSicura<TFormStatistiche>(archivio);
    return FormStatistiche;
}

components::TChartGraph& TFormStatistiche::Chart()
{
    return static_cast<components::TChartGraphWidget*>(Grafico)->Grafico();
}

archive::FiltroStatistiche TFormStatistiche::Filtro() const
{
    archive::FiltroStatistiche f;
    bool numero = false;
    // A year that is not a number falls back to 1900; an empty month list gives index -1, clamped
    // to 0.
    f.Anno = EditAnno->currentText().toInt(&numero);
    if (!numero)
        f.Anno = 1900;
    f.Mese = std::max(0, EditMese->currentIndex());
    f.Cliente = EditDenominazione->currentText().toStdString();
    return f;
}

void TFormStatistiche::showEvent(QShowEvent* evento)
{
    if (widgets::Apertura(evento)) {
        // pronto_ stays false while the lists are filled, so each index change does not reload;
        // one FiltroCambiato runs at the end.
        pronto_ = false;
        RiempiClienti(*EditDenominazione, true);
        EditDenominazione->setCurrentIndex(0);
        EditMese->setCurrentIndex(0);
        pronto_ = true;
        FiltroCambiato();
    }
    QDialog::showEvent(evento);
}


// Reloads the selected year's list, then redraws the current tab from it.
void TFormStatistiche::FiltroCambiato()
{
    if (!pronto_)
        return;
    const int anno = Filtro().Anno;
    try {
        archive::CaricaElencoAnnuale(archivio_, anno);
    } catch (const std::exception& e) {
        // The chart shows the empty index: a flat line at 0.
        archive::SegnalaErrore(e.what(), e, "FiltroCambiato", __LINE__, Unita, 1);
        // If the window was closed for a replaced company, nothing is drawn; otherwise the chart
        // shows what could be loaded.
        if (archive::ChiudiSeDittaSostituita(*this, e))
            return;
    }
    CambiaFiltro(Tabs->currentIndex());
}

void TFormStatistiche::CambiaFiltro(int scheda)
{
    archive::SerieStatistica serie;
    // A tab name with no known series leaves the previous chart as it is.
    if (archive::SerieDaScheda(Tabs->tabText(scheda).toStdString(), serie))
        CreaGrafico(serie.Campo, serie.Nome);
}

void TFormStatistiche::CreaGrafico(const std::string& campo, const std::string& nomeSerie)
{
    if (!data::DC)
        return;
    // The series is computed from TabellaFatture, filled by the reload in FiltroCambiato, under
    // the current filter.
    const archive::GraficoStatistiche g = archive::CreaGrafico(data::DC->TabellaFatture, Filtro(), campo, nomeSerie);
    components::TChartGraph& chart = Chart();
    chart.Clear();
    chart.SetTitle(g.Titolo);
    chart.SetXAxisCaption(g.DidascaliaX);
    // A single series needs no legend, so it is hidden and given no width.
    chart.SetLegendVisible(false);
    chart.SetLegendWidth(0);
    // Points run from 1 to Ultimo while Valori starts at 0: with Ultimo 12, k=1 reads Valori[0]
    // and k=12 reads Valori[11].
    for (int k = 1; k <= g.Ultimo; ++k)
        chart.AddPoint(1, k, g.Valori[static_cast<size_t>(k - 1)]);
    chart.SetSeriesName(1, g.NomeSerie);
    // The x range runs Primo to Ultimo; the y step, maximum and minimum follow in that order.
    chart.SetScale(g.Primo, g.Ultimo, static_cast<double>(g.PassoY), static_cast<double>(g.Massimo),
                   static_cast<double>(g.Minimo));
    chart.Redraw();
}

} // namespace archive
