// Starting a composition: the kinds and their codes, a new document in an
// empty or a used archive, templates that load or are missing, documents from
// other documents, editing, unlocking, and the loop over the steps.
#include "documents/Composizione.h"

#include "Support/Configurazioni.h"
#include "archive/NomiTipologia.h"
#include "documents/TipiDocumento.h"
#include "documents/TipologiaCorrente.h"
#include "tests/documents/ComposizioneProva.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;
using documentstest::ComposizioneProva;

// Goes through every entry of TipiDocumento(): each code must be its archive and its kind joined
// by a dot, and the archive lookup by name must give that same code back.
TEST(TipiDocumento, OgniComandoPortaAlSuoArchivio)
{
    // The archive turns each command's kind name into the kind's code.
    for (const TipoDocumento& t : TipiDocumento()) {
        EXPECT_EQ(archive::CodiceTipologiaDaNome(std::string(t.nome)), t.codice) << t.nome;
        EXPECT_EQ(std::string(t.codice), std::string(t.archivio) + "." + std::string(t.tipologia));
    }
    // The lowercase "ac" and "DT" need transport data, while "FT" and "NA" do not.
    EXPECT_TRUE(RichiedeDatiTrasporto("ac"));
    EXPECT_TRUE(RichiedeDatiTrasporto("DT"));
    EXPECT_FALSE(RichiedeDatiTrasporto("FT"));
    EXPECT_FALSE(RichiedeDatiTrasporto("NA"));
}

// An empty kind in the header reads back as "FT"; once the header holds "PV", TipologiaCorrente
// follows it.
TEST(Composizione, TipologiaVuotaValeFattura)
{
    ComposizioneProva p;
    p.Testata("", 1, "01/02/2026");
    EXPECT_EQ(TipologiaCorrente(), "FT");
    p.Testata("PV", 1, "01/02/2026");
    EXPECT_EQ(TipologiaCorrente(), "PV");
}

TEST(Composizione, ArchivioVuotoChiedeIlPrimoNumeroEAnnullareNonToccaNulla)
{
    ComposizioneProva p;
    p.Testata("FT", 7, "01/02/2026");
    p.Riga("Consulenza", 100);
    // A first number of -1 makes the prompt fail, so NuovoDocumentoVuoto returns false before it
    // clears anything: no step starts, and number 7 and the one line are still in the tables.
    p.servizi.numeroIniziale = -1;
    EXPECT_FALSE(p.composizione.NuovoDocumentoVuoto("Fattura"));
    EXPECT_EQ(p.passiAvviati, 0);
    EXPECT_EQ(p.dc().TabellaClienteInFattura.FieldByName("Numero")->AsInteger(), 7);
    EXPECT_EQ(p.dc().TabellaArticoliInFattura.RecordCount(), 1);

    // With 41 given, the number is recorded as chosen, the step starts without reading from data,
    // the lines are emptied and the header is reset to one row whose kind comes from "DDT", here
    // "DT".
    p.servizi.numeroIniziale = 41;
    EXPECT_TRUE(p.composizione.NuovoDocumentoVuoto("DDT"));
    EXPECT_EQ(p.passiAvviati, 1);
    EXPECT_TRUE(p.composizione.Stato().primoNumeroScelto);
    EXPECT_EQ(p.composizione.Stato().primoNumero, 41);
    EXPECT_FALSE(p.ultimoDaDati);
    EXPECT_EQ(p.dc().TabellaArticoliInFattura.RecordCount(), 0);
    EXPECT_EQ(p.dc().TabellaClienteInFattura.RecordCount(), 1);
    EXPECT_EQ(p.dc().TabellaClienteInFattura.FieldByName("Tipologia")->AsString(), "DT");
}

TEST(Composizione, ArchivioUsatoNonChiedeNullaELaNotaUsaLArchivioDelleFatture)
{
    ComposizioneProva p;
    // One saved document under the FT folder is enough for the credit note to count the archive as
    // used, so no first number is asked, even though the header it gets says "NA".
    p.albero.dir.write("Archivio/FT/Fattura 1 - Rossi (01-02-2026).pnt", "x");
    p.composizione.Stato().modifica = true;
    p.composizione.Stato().daModello = true;
    EXPECT_TRUE(p.composizione.NuovoDocumentoVuoto("Nota d'accredito"));
    for (const std::string& c : p.servizi.chiamate) EXPECT_EQ(c.find("ChiediNumeroIniziale"), std::string::npos);
    EXPECT_FALSE(p.composizione.Stato().primoNumeroScelto);
    EXPECT_FALSE(p.composizione.Stato().modifica);
    EXPECT_FALSE(p.composizione.Stato().daModello);
    EXPECT_EQ(p.dc().TabellaClienteInFattura.FieldByName("Tipologia")->AsString(), "NA");
}

TEST(Composizione, DaAltriDocumentiTieneLeTabelleEAvviaDaiDati)
{
    ComposizioneProva p;
    p.albero.dir.write("Archivio/FT/Fattura 1 - Rossi (01-02-2026).pnt", "x");
    p.Testata("FT", 3, "01/02/2026");
    p.Riga("Primo", 10);
    p.Riga("Secondo", 20);
    // When no documents are picked, nothing starts; when they are, the step starts from the data
    // and both lines written before are kept.
    p.servizi.documentiScelti = false;
    EXPECT_FALSE(p.composizione.NuovoDocumentoDaAltriDocumenti("Fattura"));
    EXPECT_EQ(p.passiAvviati, 0);
    p.servizi.documentiScelti = true;
    EXPECT_TRUE(p.composizione.NuovoDocumentoDaAltriDocumenti("Fattura"));
    EXPECT_EQ(p.passiAvviati, 1);
    EXPECT_TRUE(p.ultimoDaDati);
    EXPECT_EQ(p.dc().TabellaArticoliInFattura.RecordCount(), 2);
}

TEST(Composizione, ModelloMancanteSegnalatoELaComposizioneParteComunque)
{
    // A missing template unpacks to nothing: no entry file is there to load.
    ComposizioneProva p;
    // Unpacking reports success, but with Cliente.cft removed there is no header to load. One
    // message is shown, the step still starts, daModello is set and modifica is cleared.
    p.servizi.modelloEstratto = true;
    std::filesystem::remove(support::CartellaTemp() + "Cliente.cft");
    p.composizione.Stato().modifica = true;
    p.composizione.NuovoDocumentoDaModello("Canone");
    ASSERT_EQ(p.dialoghi.calls.size(), 1u);
    EXPECT_NE(p.dialoghi.calls.back().text.find("Impossibile trovare il file relativo al template indicato"),
              std::string::npos);
    EXPECT_EQ(p.passiAvviati, 1);
    EXPECT_TRUE(p.composizione.Stato().daModello);
    EXPECT_FALSE(p.composizione.Stato().modifica);
    // The first service call unpacks the template named after the choice, with ".pnt" added, from
    // the shared Templates folder.
    EXPECT_EQ(p.servizi.chiamate.front(),
              "EstraiFileFatturaInTemp " + support::SottocartellaCondivisa("Templates") + "Canone.pnt");
}

TEST(Composizione, ModelloCheNonSiEstraeNonAggiungeAltriMessaggi)
{
    // The unpacking told the user why the template could not be read.
    ComposizioneProva p;
    // With unpacking failing, no dialog is added here, yet the step still starts from the
    // template.
    p.servizi.modelloEstratto = false;
    p.composizione.NuovoDocumentoDaModello("Canone");
    EXPECT_TRUE(p.dialoghi.calls.empty());
    EXPECT_EQ(p.passiAvviati, 1);
    EXPECT_TRUE(p.composizione.Stato().daModello);
}

TEST(Composizione, ModelloLettoRiempieLeTabelleEScegliLArchivioDellaSuaTipologia)
{
    ComposizioneProva p;
    // The template's two entries, as the unpacking leaves them in the work folder.
    p.Testata("PV", 0, "");
    p.Riga("Sopralluogo", 80);
    const std::string temp = support::CartellaTemp();
    // The entries are saved into the work folder and the tables emptied, so only loading the
    // template can fill them again.
    p.dc().TabellaClienteInFattura.SaveToFileViaFormat(temp + "Cliente.cft", &p.dc().SaveFormat);
    p.dc().TabellaArticoliInFattura.SaveToFileViaFormat(temp + "Articoli.aft", &p.dc().SaveFormat);
    p.dc().TabellaClienteInFattura.EmptyTable();
    p.dc().TabellaArticoliInFattura.EmptyTable();

    p.servizi.modelloEstratto = true;
    p.composizione.NuovoDocumentoDaModello("Preventivo base");
    EXPECT_TRUE(p.dialoghi.calls.empty());
    EXPECT_EQ(p.dc().TabellaArticoliInFattura.FieldByName("Nome")->AsString(), "Sopralluogo");
    // The last call selects the archive from the template's own kind, PV.
    EXPECT_EQ(p.servizi.chiamate.back(), "SelezionaArchivioDaTipologia PV");
}

TEST(Composizione, ModificaCaricaLIndiceDellAnnoDelDocumento)
{
    // A document of 2025 edited in 2026: its own year's index is the one loaded.
    ComposizioneProva p;
    p.Testata("DT", 4, "01/02/2025");
    // ModificaDocumento clears a first number chosen earlier. It selects the archive before
    // starting the edit with the year taken from the date 01/02/2025.
    p.composizione.Stato().primoNumeroScelto = true;
    p.composizione.ModificaDocumento();
    EXPECT_TRUE(p.composizione.Stato().modifica);
    EXPECT_FALSE(p.composizione.Stato().primoNumeroScelto);
    const std::vector<std::string> attese{"SelezionaArchivioDaTipologia DT", "IniziaModifica 2025"};
    EXPECT_EQ(p.servizi.chiamate, attese);
    EXPECT_EQ(p.passiAvviati, 1);
}

TEST(Composizione, SproteggiSoloConIlSiEIlDocumentoMostrato)
{
    ComposizioneProva p;
    p.Testata("NA", 7, "03/04/2025");
    auto& t = p.dc().TabellaClienteInFattura;
    t.Edit();
    t.FieldByName("Modificatore")->SetAsString("B");
    t.Post();
    // The service is told that document 7 with modifier B exists. The call it receives joins
    // number and modifier as "7B", followed by the document's year.
    p.servizi.esistenti.insert({7, "B"});
    // With the first answer SproteggiDocumento returns false and makes no call at all; only the
    // second answer leads to unlocking.
    p.dialoghi.Answer(7);
    EXPECT_FALSE(p.composizione.SproteggiDocumento());
    EXPECT_TRUE(p.servizi.chiamate.empty());
    p.dialoghi.Answer(6);
    EXPECT_TRUE(p.composizione.SproteggiDocumento());
    const std::vector<std::string> attese{"SelezionaArchivioDaTipologia NA", "RendiModificabile 7B 2025"};
    EXPECT_EQ(p.servizi.chiamate, attese);
}

TEST(Composizione, IlCicloEseguePassiFinoANessuno)
{
    // Each step records its count and hands on a step with one less, until the step holding 0
    // returns null.
    struct Passo : PassoComposizione {
        Passo(int resto, std::vector<int>& ordine) : resto_(resto), ordine_(ordine) {}
        std::unique_ptr<PassoComposizione> Esegui() override
        {
            ordine_.push_back(resto_);
            return resto_ ? std::make_unique<Passo>(resto_ - 1, ordine_) : nullptr;
        }
        int resto_;
        std::vector<int>& ordine_;
    };
    std::vector<int> ordine;
    // ComponiDocumento keeps running whatever step the last one returned: starting from 3 gives
    // four runs, 3, 2, 1 and 0, in that order.
    TComposizione::ComponiDocumento(std::make_unique<Passo>(3, ordine));
    EXPECT_EQ(ordine, (std::vector<int>{3, 2, 1, 0}));
}
