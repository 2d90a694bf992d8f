// Pictures of the CSV interface windows over the sample company: the table
// chooser, the editor with a sample of the customers connected automatically,
// and the try-out's result grid.
#include "screens/Schermata.h"

#include "Support/ScriptedDialogs.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "platform/rtl/TempFiles.h"
#include "printing/ui/FormatoSorgenteCSV.h"
#include "printing/ui/RisultatoImportazione.h"
#include "printing/ui/TabellaDaImportare.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>

using namespace printing::ui;

namespace {

// The sample company's customers as a spreadsheet would save them.
std::string FileEsempio(data::TDC& dc)
{
    // The temporary file is left on disk for the CSV editor to read and is removed at the end of
    // main.
    const std::string percorso = rtl::CreateTempFile("clienti", ".csv");
    // Binary mode keeps the "\r\n" line ends as written, on every platform.
    std::ofstream out(percorso, std::ios::binary);
    out << "Denominazione;Indirizzo;Comune;CAP;Provincia;Telefono\r\n";
    auto& t = dc.TabellaClienti;
    for (t.First(); !t.Eof(); t.Next()) {
        // The header says "Comune" but the table field is "Citta". Only "Denominazione" starts
        // with 'D', so every field but the first is preceded by ';', e.g. "Rossi";"Via ...";...
        for (const char* campo : {"Denominazione", "Indirizzo", "Citta", "CAP", "Provincia", "Telefono"})
            out << (campo[0] == 'D' ? "" : ";") << '"' << t.FieldByName(campo)->AsString() << '"';
        out << "\r\n";
    }
    return percorso;
}

// Runs the steps on the modal window that opens next.
template <typename Finestra>
void QuandoModale(std::function<void(Finestra&)> passi)
{
    // A zero-delay timer fires again on each turn of the event loop until the active modal widget
    // is a Finestra, then runs the steps once. It must be armed before the call that opens that
    // window.
    QTimer::singleShot(0, [passi] {
        if (auto* f = qobject_cast<Finestra*>(QApplication::activeModalWidget())) passi(*f);
        else QuandoModale<Finestra>(passi);
    });
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    support::ScriptedDialogs dialoghi; // the message boxes answer by themselves
    data::TDC dc;
    dc.DCCreate();
    if (!schermate::InstallaEsempio(dc))
        return 1;
    const std::string esempio = FileEsempio(dc);

    bool ok = true;
    // Create fills the global FormTabellaDaImportare, and a null pointer ends the run with 1.
    TFormTabellaDaImportare::Create();
    if (!FormTabellaDaImportare) return 1;
    FormTabellaDaImportare->ListaTabelle->setCurrentRow(1);
    ok &= schermate::Salva(*FormTabellaDaImportare, "FormTabellaDaImportare");

    // Armed before the confirm click at the end of main, which opens the CSV editor modally.
    QuandoModale<TFormFormatoSorgenteCSV>([&](TFormFormatoSorgenteCSV& e) {
        e.EditSeparatore->setText(";");
        e.EditRigheHeader->setValue(1);
        e.EditFileCSV->setText(QString::fromStdString(esempio));
        // The automatic connection needs the separator, the header row count and the file already
        // set. The two lists are then pointed at the first CSV field and at the table field that
        // Collegamento(0) links to it.
        e.BtnAutomatico->click();
        e.LstCampiCSV->setCurrentRow(0);
        e.LstCampiTbl->setCurrentRow(e.Editor.Collegamento(0));
        ok &= schermate::Salva(e, "FormFormatoSorgenteCSV");
        // Armed inside the editor's steps and before BtnTest, which opens the result window.
        // Cancelling that window lets the test return, and the editor is then cancelled too.
        QuandoModale<TFormRisultatoImportazione>([&](TFormRisultatoImportazione& r) {
            r.DbGriglia->resizeColumnsToContents();
            ok &= schermate::Salva(r, "FormRisultatoImportazione");
            r.BtnAnnulla->click();
        });
        e.BtnTest->click();
        e.BtnAnnulla->click();
    });
    FormTabellaDaImportare->BtnConferma->click();
    // Removes the sample file written by FileEsempio.
    std::remove(esempio.c_str());
    return ok ? 0 : 1;
}
