// Pictures of the bank receipts with the sample company: the "Generazione
// Ri.Ba." dialog as a run opens it (with a stamp-duty authorisation of the
// last run), the first page of the paper receipts of its collectable
// invoices, drawn by the report renderer as the preview and the printer do,
// and the paper run as its menu command shows it, in the print-preview window.
#include "archive/ArchivioDocumenti.h"
#include "archive/DatiRiba.h"
#include "archive/RibaCartacea.h"
#include "archive/RibaGenerator.h"
#include "archive/SelezioneRiba.h"
#include "archive/ui/ComandiRiba.h"
#include "archive/ui/FormDatiRiba.h"
#include "data/DataModule.h"
#include "screens/Schermata.h"
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "printing/ui/AnteprimaStampa.h"
#include "tests/helpers/CartelleDiBuild.h"

#include <QTimer>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    schermate::ImpostaArrotondamenti();
    data::TDC dc(testsupport::CartellaProgramma());
    if (!schermate::InstallaEsempio(dc))
        return 1;
    support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/",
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
    const bool salvata = schermate::SalvaPagina(report.PreparedPages()[0], "Riba_Cartacea");

    // The paper command: its dialog confirmed, the receipts in the preview.
    bool anteprima = false;
    QTimer passo;
    QObject::connect(&passo, &QTimer::timeout, [&anteprima] {
        if (archive::FormDatiRiba && archive::FormDatiRiba->isVisible()) {
            archive::FormDatiRiba->done(1);
        } else if (auto* f = printing::ui::FormAnteprimaStampa.data(); f && f->isVisible()) {
            f->showNormal();
            f->resize(1100, 860);
            f->BtnNormalZoomClick();
            anteprima = schermate::Salva(*f, "AnteprimaRibaCartacea");
            f->close();
        }
    });
    passo.start(0);
    archive::StampaRibaCartacea(printing::ui::MostraAnteprimaPreparata);
    passo.stop();
    return ok && salvata && anteprima ? 0 : 1;
}
