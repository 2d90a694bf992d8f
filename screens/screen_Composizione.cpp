// Pictures of the composition, filled with the sample company's data: the
// recipient step ("Composizione_Passo1.png"), date, number and payment
// ("Composizione_Passo2.png"), the lines ("Composizione_Passo3.png") with the
// user fields of the current line ("Composizione_CampiAggiuntivi.png"), the
// lines step with its entry panel docked on the left
// ("Composizione_Passo3_Sinistra.png"), the transport data
// ("Composizione_Trasporto.png"), the closing discount ("Composizione_Sconto.png"),
// and the customer and article registries in pick mode that "Cerca..." opens
// ("Composizione_CercaCliente.png", "Composizione_CercaArticolo.png").
#include "screens/Schermata.h"

#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/ui/Composizione.h"
#include "documents/ui/FormInserimentoAccompagnatoria.h"
#include "documents/ui/FormInserimentoArticoli.h"
#include "documents/ui/FormInserimentoCliente.h"
#include "documents/ui/FormInserimentoIVA.h"
#include "programma/CollegamentiProgramma.h"
#include "documents/ui/FormSconto.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QDir>

#include <cstdio>

#include <filesystem>

using namespace documents::ui;

namespace {

// The header of an invoice to "Alfa Costruzioni S.p.A.", as step 1 leaves it.
void Testata(data::TDC& dc)
{
    auto& testata = dc.TabellaClienteInFattura;
    testata.EmptyTable();
    dc.TabellaClienti.First();
    data::AccodaRecordPerNome(dc.TabellaClienti, testata);
    testata.Edit();
    testata.FieldByName("Tipologia")->SetAsString("FT");
    testata.FieldByName("Numero")->SetAsInteger(12);
    testata.FieldByName("Data")->SetAsString("14/03/2025");
    testata.FieldByName("DataScadenza")->SetAsString("13/04/2025");
    testata.FieldByName("Commenti")->SetAsString("Grazie per averci scelto.");
    testata.FieldByName("NumeroColli")->SetAsInteger(4);
    testata.FieldByName("Peso")->SetAsFloat(18.5);
    testata.FieldByName("UnitaPeso")->SetAsString("Kg.");
    testata.FieldByName("AspettoEsteriore")->SetAsString("Scatole di cartone");
    testata.FieldByName("Vettore")->SetAsString("Corriere Espresso S.r.l.");
    testata.FieldByName("CuratoreTrasporto")->SetAsString("Vettore");
    testata.FieldByName("CausaleTrasporto")->SetAsString("Vendita");
    testata.FieldByName("DataTrasporto")->SetAsString("14/03/2025");
    testata.FieldByName("OraTrasporto")->SetAsString("10:30");
    testata.Post();
}

// Every sample article as a line, with two pieces of each.
void Righe(data::TDC& dc)
{
    auto& righe = dc.TabellaArticoliInFattura;
    righe.EmptyTable();
    auto& articoli = dc.TabellaArticoli;
    for (articoli.First(); !articoli.Eof(); articoli.Next()) {
        data::AccodaRecordPerNome(articoli, righe);
        righe.Edit();
        righe.FieldByName("Quantita")->SetAsFloat(2);
        righe.Post();
    }
    righe.First();
}

// Two user fields of the articles, carried into the lines, filled for the first article.
void CampiArticoli(data::TDC& dc)
{
    const masterdata::TabellaCampiAggiuntivi articoli{dc, dc.TabellaArticoli, "Articoli", "Nome",
                                                      *dc.CampiArticoliInFattura};
    masterdata::AggiungiCampoAggiuntivo(articoli, "Colore", db::TFieldType::ftString, 20, false);
    masterdata::AggiungiCampoAggiuntivo(articoli, "Garanzia", db::TFieldType::ftInteger, 0, false);
    rtl::TStringList nomi;
    nomi.Add("Colore");
    nomi.Add("Garanzia");
    dc.ConvertiArchiviArticoli(nomi);
    dc.TabellaArticoli.First();
    dc.TabellaArticoli.Edit();
    dc.TabellaArticoli.FieldByName("CstPn_Colore")->SetAsString("Grigio");
    dc.TabellaArticoli.FieldByName("CstPn_Garanzia")->SetAsInteger(24);
    dc.TabellaArticoli.Post();
}

} // namespace

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    const std::string programma = QDir::tempPath().toStdString() + "/pv_schermate_composizione/";
    std::filesystem::create_directories(programma + "Config");
    data::TDC dc(programma);
    documents::ImpostaDecimali(2, 2, 5, 5);
    if (!schermate::InstallaEsempio(dc))
        return 1;
    archive::TArchivioDocumenti archivio(dc);
    TComposizioneFinestre composizione(archivio, programma::FinestreComposizione(archivio));
    auto& c = composizione.Composizione();
    archivio.SelezionaArchivio("Fattura");
    bool ok = true;

    Testata(dc);
    {
        TFormInserimentoCliente passo(c, false);
        ok = schermate::Salva(passo, "Composizione_Passo1") && ok;
    }
    {
        TFormInserimentoIVA passo(c, false);
        passo.show();
        passo.EditIdContributo->setCurrentText("Rivalsa INPS 4%");
        emit passo.EditIdContributo->textActivated("Rivalsa INPS 4%");
        ok = schermate::Salva(passo, "Composizione_Passo2") && ok;
    }
    try {
        CampiArticoli(dc);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "user fields: %s\n", e.what());
        return 1;
    }
    Righe(dc);
    {
        TFormInserimentoArticoli passo(c);
        ok = schermate::Salva(passo, "Composizione_Passo3") && ok;
        passo.BtnCampiAggiuntivi->click();
        if (masterdata::FormCompilaCampiAggiuntivi)
            ok = schermate::Salva(*masterdata::FormCompilaCampiAggiuntivi, "Composizione_CampiAggiuntivi") && ok;
        else
            ok = false;
    }
    {
        TFormInserimentoArticoli passo(c);
        passo.show();
        passo.TtlArticoliInseritiDblClick();
        ok = schermate::Salva(passo, "Composizione_Passo3_Sinistra") && ok;
    }
    {
        TFormInserimentoAccompagnatoria trasporto(c);
        ok = schermate::Salva(trasporto, "Composizione_Trasporto") && ok;
    }
    {
        double sconto = 0;
        TFormSconto finestra(sconto);
        finestra.EditSconto->SetValue(10);
        ok = schermate::Salva(finestra, "Composizione_Sconto") && ok;
    }
    // The pick windows, as the program wires them, saved once shown and closed.
    schermate::FotografaModale("Composizione_CercaCliente");
    composizione.Servizi().ScegliCliente();
    schermate::FotografaModale("Composizione_CercaArticolo");
    composizione.Servizi().ScegliArticolo();
    return ok ? 0 : 1;
}
