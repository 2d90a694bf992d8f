// Entry of the invoicing program: one running copy per executable name (a
// later start hands its document argument over), the data module before any
// window with the stored-data check, the archive service, the main window,
// then the event loop. Everything here only wires what the libraries do.
#include "archive/ArchivioDocumenti.h"
#include "archive/PassaggioDocumento.h"
#include "archive/ui/FinestreArchivio.h"
#include "archive/ui/FormCaricaFattura.h"
#include "data/AvvioProgramma.h"
#include "data/DataModule.h"
#include "data/ui/Avanzamento.h"
#include "documents/ui/AnteprimaFattura.h"
#include "programma/CollegamentiProgramma.h"
#include "printing/ui/FPrgrs.h"
#include "services/AziendaEsempio.h"
#include "services/RimasugliBackup.h"
#include "services/RipristinoInterrotto.h"
#include "services/SuggerimentoDelGiorno.h"
#include "services/ui/ComandiServiziFinestra.h"
#include "services/ui/FormRicercaInTabella.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/ui/Applicazione.h"
#include "Support/ui/QtUserDialogs.h"
#include "Support/ui/TraduzioniQt.h"
#include "data/SupportDB.h"
#include "platform/os/IstanzaUnica.h"
#include "platform/os/SynchronizeDispatcher.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/report/prepare/TrpRounding.h"
#include "printing/ReportXlsExport.h"

#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

// The report engine prints amounts with the program's own money rounding and
// offers the spreadsheet among its export filters.
void PreparaMotoreReport()
{
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    printing::RegisterReportXlsExport();
}

// The progress window of a long upgrade, shown while the data module works.
void MostraAvanzamento(const std::string& testo, int posizione, int massimo)
{
    if (!data::FormAvanzamento) {
        data::TFormAvanzamento::Create();
        if (!data::FormAvanzamento)
            return;
        data::FormAvanzamento->Avvia("Stato aggiornamento", "In attesa");
    }
    data::FormAvanzamento->Aggiorna(QString::fromStdString(testo), posizione, massimo);
}

void ChiudiAvanzamento()
{
    delete data::FormAvanzamento;
}

} // namespace

int main(int argc, char** argv)
{
    support::TApplicazione app(argc, argv);
    support::InstallaTraduzioniQt(app);
    std::vector<std::string> argomenti;
    for (int i = 0; i < argc; ++i)
        argomenti.emplace_back(argv[i]);
    support::QtUserDialogs dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);

    // The documents handed over on the command line: to the running copy, or
    // stored by this one once its main window is shown.
    const std::vector<std::string> passaggi = archive::ArgomentiApriFattura(argomenti);
    os::IstanzaUnica istanza(data::NomeIstanza(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString()));
    if (const std::optional<int> fine = data::VerificaIstanzaUnica(istanza, passaggi)) {
        support::UserDialogs::SetCurrent(nullptr);
        return *fine;
    }

    app.setApplicationName("Pennaverde3");
    // The program's name reaches the user through its own titles ("Pennaverde",
    // "Pennaverde - Conferma"): the toolkit is given no display name, which it
    // would append to every title on X11 ("... — Pennaverde").
    support::ImpostaTitoloApplicazione("Pennaverde");
    support::InstallaGestioneEccezioni();
    // The mail thread's calls on the windows run on this thread.
    os::InstallSynchronizeDispatcher();
    PreparaMotoreReport();

    int esito = 0;
    try {
        // A restore killed half way left the data folder moved aside: back
        // before the data module makes or reads it.
        support::ImpostaPrimaDelleCartelleDati(services::RimettiDatiDiUnRipristinoInterrotto);
        data::TDC dc;
        dc.Argomenti = argomenti;
        dc.OnAvanzamento = MostraAvanzamento;
        dc.DCCreate();
        ChiudiAvanzamento();
        services::RimuoviRimasugliBackup();
        if (!dc.AggiornamentoRifiutato && data::RichiestaAziendaEsempio(argomenti) &&
            !data::LocalizzaRecord(dc.TabellaDitta, "DenominazioneBreve", services::NomeAziendaEsempio)) {
            try {
                services::InstallaAziendaEsempio(dc, services::CartellaAziendaEsempio(), rtl::Date());
            } catch (const std::exception& e) {
                support::GestisciEccezione("Non è stato possibile installare l'azienda di esempio.", e, "main",
                                           __LINE__, "main", 1);
            }
            dc.TabellaDitta.First();
        }

        archive::TArchivioDocumenti archivio(dc);
        // The one search window of the program, kept for the whole run.
        std::unique_ptr<services::TFormRicercaInTabella> ricerca(services::TFormRicercaInTabella::Create());
        documents::TFormAnteprimaFattura finestra;
        programma::CollegaFinestre(finestra, archivio);
        printing::ui::InstallaAvanzamentoEsportazione();
        finestra.CollegaImportazione(archivio);
        finestra.DocumentiDaAprire = passaggi;
        finestra.OnSuggerimenti = [&finestra](bool avvio) { services::MostraSuggerimentoDelGiorno(&finestra, avvio); };
        archive::CollegaFinestreArchivio(archivio);
        archive::TFormCaricaFattura caricaFattura(archivio, &finestra);
        archive::FormCaricaFattura = &caricaFattura;
        services::CollegaBackupEAggiornamenti(finestra, [&finestra](const std::string& testo, int colore) {
            finestra.MostraStatoServizi(testo, colore);
        });
        services::CollegaImportazione(finestra, dc, archivio);
        istanza.Ascolta([&finestra](const std::string& messaggio) { finestra.ApriDocumentoEsterno(messaggio); });
        finestra.showMaximized();
        esito = app.exec();
    } catch (const rtl::Exception& e) {
        support::MessaggioErrore(e.what());
    }
    os::RemoveSynchronizeDispatcher();
    support::RimuoviGestioneEccezioni();
    support::UserDialogs::SetCurrent(nullptr);
    return esito;
}
