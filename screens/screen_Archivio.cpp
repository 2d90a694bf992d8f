// Pictures of the archive windows on the sample company's year of documents:
// the archive manager, the document list filtered on one customer with two
// documents ticked, the detail page of a document, and the progress window of
// an index rebuild half way.
#include "screens/Schermata.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/DettaglioDocumento.h"
#include "archive/ui/FormAltroFattura.h"
#include "archive/ui/FormCaricaFattura.h"
#include "archive/ui/FormImpostaPrimaFattura.h"
#include "archive/ui/FormListaDocumenti.h"
#include "archive/ui/FormSceltaSommaArticoli.h"
#include "archive/ui/FinestreArchivio.h"
#include "data/ui/Avanzamento.h"
#include "data/DataModule.h"

#include "Support/ScriptedDialogs.h"
#include "memtable/TnuvMemTable.h"
#include "platform/widgets/Controls.h"

#include <QComboBox>
#include <QTabBar>
#include <QToolButton>

#include <filesystem>

namespace {

// Changing the selection from code does not emit activated, so it is emitted by hand and the year
// handlers run as if the user had picked. If no item reads that year, setCurrentText leaves the
// selection unchanged, and activated is sent for the old index.
void ScegliAnno(QComboBox* anni, int anno)
{
    anni->setCurrentText(QString::number(anno));
    emit anni->activated(anni->currentIndex());
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    // The object lives for the whole of main, so it covers every window opened below.
    support::ScriptedDialogs dialoghi;
    const std::string programma = schermate::CartellaProgramma();
    bool ok = true;
    data::TDC dc(programma);
    dc.DCCreate();
    schermate::ImpostaImmagini();
    // The detail template overwrites any existing copy before the sample company is installed. A
    // copy failure throws filesystem_error, which is not caught here.
    std::filesystem::copy_file(testsupport::CartellaSorgenti() + "resources/Html/DettaglioFattura.html",
                               archive::PercorsoModelloDettaglio(), std::filesystem::copy_options::overwrite_existing);
    if (!schermate::InstallaEsempio(dc))
        return 1;
    archive::TArchivioDocumenti archivio(dc);
    {
        archive::TFormCaricaFattura gestione(archivio);
        gestione.show();
        // The manager is shown before the year is chosen.
        ScegliAnno(gestione.EditAnno, 2025);
        ok &= schermate::Salva(gestione, "TFormCaricaFattura");

        // The detail page of the second invoice.
        dc.TabellaFattureFiltrate.First();
        // First then Next puts the filtered invoices on their second row, which
        // DettaglioDocumentoClick then opens. The resulting global window is saved only if it
        // exists.
        dc.TabellaFattureFiltrate.Next();
        gestione.DettaglioDocumentoClick();
        if (archive::FormAltroFattura)
            ok &= schermate::Salva(*archive::FormAltroFattura, "TFormAltroFattura");
        gestione.close();
    }
    {
        // The list from Create is used without a null check and is deleted by hand after it is
        // closed.
        auto* lista = archive::TFormListaDocumenti::Create(archivio);
        lista->show();
        ScegliAnno(lista->EditAnno, 2025);
        // The customer name, the checked filter button and then FiltraDocumenti must all be in
        // place for the filter to apply.
        lista->Lista().Filtri.FiltroCliente = "Libreria Ferrari & Figli S.r.l.";
        lista->BtnFiltraCliente->setChecked(true);
        lista->FiltraDocumenti();
        auto& elenco = dc.TabellaDocumentiFiltrati;
        elenco.First();
        // Each InvertiSelezione flips the tick of the current row, so the first and last rows end
        // up ticked. With a single row, the second flip would untick it again.
        lista->Lista().InvertiSelezione();
        elenco.Last();
        lista->Lista().InvertiSelezione();
        // The totals are refreshed explicitly after the ticks change.
        lista->AggiornaTotaliSelezione();
        ok &= schermate::Salva(*lista, "TFormListaDocumenti");
        lista->close();
        delete lista;
    }
    // Create may return null, and then no picture is taken. The title and label are set before
    // show.
    if (auto* primo = archive::TFormImpostaPrimaFattura::Create()) {
        primo->setWindowTitle("Imposta numero iniziale - Fattura");
        primo->LabelPrimoDocumento->setText("Numero Fattura");
        primo->show();
        ok &= schermate::Salva(*primo, "TFormImpostaPrimaFattura");
        delete primo;
    }
    if (auto* somma = archive::TFormSceltaSommaArticoli::Create()) {
        somma->show();
        ok &= schermate::Salva(*somma, "TFormSceltaSommaArticoli");
        delete somma;
    }
    {
        // The archive windows are linked before Progresso so that the progress window exists. At
        // 20 of 40 the bar is drawn half full.
        archive::CollegaFinestreArchivio(archivio);
        archivio.Progresso("Ricostruzione archivio", "Documento 21 di 40", 20, 40);
        if (data::FormAvanzamento)
            ok &= schermate::Salva(*data::FormAvanzamento, "TFormAvanzamento.Ricostruzione");
        archivio.Progresso("", "", -1, 0);
    }
    return ok ? 0 : 1;
}
