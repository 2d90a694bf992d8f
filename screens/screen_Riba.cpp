// Pictures of the bank receipts with the sample company: the "Generazione
// Ri.Ba." dialog as a run opens it (with a stamp-duty authorisation of the
// last run), and the first page of the paper receipts of its collectable
// invoices, drawn by the report renderer as the preview and the printer do.
#include "archive/ArchivioDocumenti.h"
#include "archive/DatiRiba.h"
#include "archive/RibaCartacea.h"
#include "archive/RibaGenerator.h"
#include "archive/SelezioneRiba.h"
#include "archive/ui/FormDatiRiba.h"
#include "data/DataModule.h"
#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/render/TrpRenderer.h"
#include "screens/Schermata.h"
#include "services/AziendaEsempio.h"
#include "Support/Arrotondamento.h"
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/ui/Aspetto.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    support::ImpostaCartellaImmagini(PV_DIST_DIR "/pics/");
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    data::TDC dc(PV_DIST_DIR "/");
    services::InstallaAziendaEsempio(dc, PV_SOURCE_DIR "/resources/Esempio/");
    support::CopiaCartella(std::string(PV_SOURCE_DIR) + "/resources/Default/",
                           support::SottocartellaCondivisa("Default"), false);
    support::TConfigurazione& impostazioni = *support::ConfigurazioneUtente();
    impostazioni.WriteString("Riba", "ProvinciaFinanza", "Milano");
    impostazioni.WriteInteger("Riba", "NumeroAutorizzazioneFinanza", 3345);
    impostazioni.WriteDate("Riba", "DataAutorizzazioneFinanza", rtl::EncodeDate(2019, 4, 15));

    bool ok = false;
    QTimer::singleShot(0, [&ok] {
        if (archive::FormDatiRiba) {
            ok = schermate::Salva(*archive::FormDatiRiba, "FormDatiRiba");
            archive::FormDatiRiba->done(1);
        }
    });
    const std::optional<archive::TDatiRibaCBI> dati = archive::ChiediDatiRiba();

    archive::TArchivioDocumenti archivio(dc);
    archive::ScegliDocumentiRiba(dc, archivio, 2025);
    archive::TRibaGenerator generatore(dc);
    generatore.CaricaDocumentiSelezionati();
    generatore.ChiediDatiRiba = [&dati] { return dati; };
    if (!dati || !generatore.GeneraDistinta())
        return 1;
    report::TrpReport report;
    archive::TRibaCartacea cartacea(dc);
    cartacea.Prepara(report);
    if (report.PageCount() == 0)
        return 1;
    const QImage pagina = report::RenderPageImage(report.PreparedPages()[0], 1.25);
    const QString percorso = QString::fromStdString(schermate::CartellaSchermate() + "/Riba_Cartacea.png");
    QDir().mkpath(QString::fromStdString(schermate::CartellaSchermate()));
    const bool salvata = pagina.save(percorso, "PNG");
    std::fprintf(salvata ? stdout : stderr, "%s %s\n", salvata ? "saved" : "could not save", qPrintable(percorso));
    return ok && salvata ? 0 : 1;
}
