// The sample company: installed from the shipped text files it is the current
// company with every table filled in its own folder, its tax codes pass the
// program's checks, a fresh start reads it back, and a second install or a
// damaged file changes nothing already stored.
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/ControlliFiscali.h"
#include "Support/FunzioniData.h"
#include "Support/ScriptedDialogs.h"
#include "archive/ArchivioDocumenti.h"
#include "data/SupportDB.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using datatest::DataTree;

namespace {

const std::string Sorgente = testsupport::CartellaSorgenti() + "resources/Esempio/";

int Righe(memtable::TnuvMemTable& t) { return t.RecordCount(); }

} // namespace

TEST(AziendaEsempio, InstallataComeAziendaCorrenteConLeSueTabelle)
{
    DataTree t;
    data::TDC& dc = *t.dc;
    services::InstallaAziendaEsempio(dc, Sorgente);

    EXPECT_EQ(dc.TabellaDitta.FieldByName("DenominazioneBreve")->AsString(), "Esempio");
    EXPECT_TRUE(dc.TabellaDitta.FieldByName("CndClienti")->AsBoolean());
    EXPECT_EQ(Righe(dc.TabellaClienti), 8);
    EXPECT_EQ(Righe(dc.TabellaArticoli), 12);
    EXPECT_EQ(Righe(dc.TabellaAliquoteIva), 5);
    EXPECT_EQ(Righe(dc.TabellaUnitaMisura), 6);
    EXPECT_EQ(Righe(dc.TabellaContributi), 4);
    EXPECT_EQ(Righe(dc.TabellaCommenti), 8);
    EXPECT_EQ(Righe(dc.TabellaFiscaleClienti), 3);
    EXPECT_EQ(Righe(dc.TabellaAppunti), 3);
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaArticoli, "Nome", "VOL-A5"));
    EXPECT_DOUBLE_EQ(dc.TabellaArticoli.FieldByName("Prezzo")->AsFloat(), 89.9);
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaClienti, "Denominazione", "Müller Druck GmbH"));
    EXPECT_EQ(dc.TabellaClienti.FieldByName("Citta")->AsString(), "München");

    // Its tables lie in its own folder; the shared folder holds only the companies.
    for (const char* f : {"Clienti", "Articoli", "AliquoteIva", "UnitaMisura", "Contributi", "Commenti",
                          "FiscaleClienti", "Appunti"}) {
        EXPECT_TRUE(std::filesystem::exists(t.Dati() + "Esempio/" + f + ".DAT")) << f;
        EXPECT_FALSE(std::filesystem::exists(t.Dati() + f + ".DAT")) << f;
    }

    // A year of documents of every kind, in their archives with their indexes;
    // the amounts are the program's own computation.
    const std::string esempio = t.Dati() + "Esempio/";
    const struct { const char* indice; int righe; } indici[] = {{"FT2025.DAT", 12}, {"PV2025.DAT", 3}, {"DT2025.DAT", 3}};
    for (const auto& i : indici) {
        memtable::TnuvMemTable elenco;
        elenco.LoadFromFileViaFormat(esempio + i.indice, &dc.SaveFormat);
        EXPECT_EQ(elenco.RecordCount(), i.righe) << i.indice;
        if (std::string(i.indice) == "FT2025.DAT") {
            ASSERT_TRUE(data::LocalizzaRecord(elenco, "Fattura", "1"));
            // 4 x 25 + 2 x 89,90 + 15 = 294,80 taxable, 22% VAT 64,86.
            EXPECT_DOUBLE_EQ(elenco.FieldByName("ImportoTotale")->AsFloat(), 294.8);
            EXPECT_DOUBLE_EQ(elenco.FieldByName("IVATotale")->AsFloat(), 64.86);
            ASSERT_TRUE(data::LocalizzaRecord(elenco, "Fattura", "5"));
            EXPECT_EQ(elenco.FieldByName("Tipologia")->AsString(), "NA");
            EXPECT_LT(elenco.FieldByName("ImportoTotale")->AsFloat(), 0) << "a credit note is negative";
        }
    }
    const std::string fattura = esempio + "FT/Doc1 - Alfa Costruzioni S.p.A. (15-1-2025).pnt";
    ASSERT_TRUE(std::filesystem::exists(fattura));
    EXPECT_EQ(std::system(("unzip -tq '" + fattura + "' > /dev/null").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(esempio + "DT/Doc3 - Alfa Costruzioni S.p.A. (2-12-2025).pnt"));
    EXPECT_TRUE(std::filesystem::exists(esempio + "PV/Doc2 - Libreria Ferrari & Figli S.r.l. (5-6-2025).pnt"));

    // A new start reads the same company back.
    t.dc.reset();
    t.dc = std::make_unique<data::TDC>(t.dir.path() + "prog/");
    t.dc->DCCreate();
    EXPECT_TRUE(t.Passa("Esempio").empty());
    EXPECT_EQ(Righe(t.dc->TabellaClienti), 8);
    EXPECT_EQ(Righe(t.dc->TabellaArticoli), 12);
}

TEST(AziendaEsempio, CodiciFiscaliEPartiteIvaValidi)
{
    DataTree t;
    services::InstallaAziendaEsempio(*t.dc, Sorgente);
    auto& clienti = t.dc->TabellaClienti;
    for (clienti.First(); !clienti.Eof(); clienti.Next()) {
        const std::string nome = clienti.FieldByName("Denominazione")->AsString();
        if (clienti.FieldByName("Stato")->AsString() != "Italia")
            continue;
        EXPECT_EQ(support::ControllaPartitaIva(clienti.FieldByName("PartitaIVA")->AsString()), "") << nome;
        EXPECT_EQ(support::ControllaCodiceFiscale(clienti.FieldByName("CodiceFiscale")->AsString()), "") << nome;
    }
    auto& ditta = t.dc->TabellaDitta;
    EXPECT_EQ(support::ControllaPartitaIva(ditta.FieldByName("PartitaIVA")->AsString()), "");
}

TEST(AziendaEsempio, SecondaInstallazioneOFileDanneggiatoNonCambianoNulla)
{
    DataTree t;
    services::InstallaAziendaEsempio(*t.dc, Sorgente);
    const std::string ditta = testsupport::TempDir::read(t.Dati() + "Ditta.DAT");
    EXPECT_THROW(services::InstallaAziendaEsempio(*t.dc, Sorgente), rtl::Exception);
    EXPECT_EQ(testsupport::TempDir::read(t.Dati() + "Ditta.DAT"), ditta);
    EXPECT_EQ(t.dc->TabellaDitta.RecordCount(), 1);

    // A copy of the sample with a row of the wrong width is refused before
    // anything is written.
    DataTree u;
    const std::string copia = u.dir.path() + "Esempio/";
    std::filesystem::copy(Sorgente, copia);
    u.dir.write("Esempio/Articoli.txt", "Nome;Prezzo\nX;1;2\n");
    EXPECT_THROW(services::InstallaAziendaEsempio(*u.dc, copia), rtl::Exception);
    EXPECT_EQ(u.dc->TabellaDitta.RecordCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(u.Dati() + "Ditta.DAT"));
    // A value its field refuses leaves no company behind.
    u.dir.write("Esempio/Articoli.txt", "Nome;Prezzo\nX;dodici\n");
    EXPECT_THROW(services::InstallaAziendaEsempio(*u.dc, copia), rtl::Exception);
    EXPECT_EQ(u.dc->TabellaDitta.RecordCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(u.Dati() + "Ditta.DAT"));
}

// Installed on a day, the documents keep their numbers, days and months: the
// latest year of the sample becomes that day's year, the notes move with it,
// and a 29 February lands on the 28th of a year without one.
TEST(AziendaEsempio, DocumentiEAppuntiSpostatiNellAnnoDelGiorno)
{
    DataTree t;
    data::TDC& dc = *t.dc;
    services::InstallaAziendaEsempio(dc, Sorgente, rtl::EncodeDate(2031, 12, 31));
    const std::string esempio = t.Dati() + "Esempio/";
    EXPECT_FALSE(std::filesystem::exists(esempio + "FT2025.DAT"));
    memtable::TnuvMemTable elenco;
    elenco.LoadFromFileViaFormat(esempio + "FT2031.DAT", &dc.SaveFormat);
    EXPECT_EQ(elenco.RecordCount(), 12);
    EXPECT_TRUE(std::filesystem::exists(esempio + "FT/Doc1 - Alfa Costruzioni S.p.A. (15-1-2031).pnt"));
    EXPECT_TRUE(std::filesystem::exists(esempio + "DT/Doc3 - Alfa Costruzioni S.p.A. (2-12-2031).pnt"));
    ASSERT_TRUE(data::LocalizzaRecord(dc.TabellaAppunti, "Appunto", "Ordinare carta patinata 350 g"));
    EXPECT_EQ(dc.TabellaAppunti.FieldByName("DataScadenza")->AsString(), "20/06/2031");

    DataTree u;
    const std::string copia = u.dir.path() + "Esempio/";
    std::filesystem::copy(Sorgente, copia);
    u.dir.write("Esempio/Documenti.txt", "Tipologia;Numero;Data;Cliente;Pagamento;Pagato;Righe\n"
                                         "FT;1;29/02/2024;Alfa Costruzioni S.p.A.;;False;BV100*1\n"
                                         "FT;2;10/03/2025;Alfa Costruzioni S.p.A.;;False;BV100*1\n");
    services::InstallaAziendaEsempio(*u.dc, copia, rtl::EncodeDate(2027, 3, 10));
    EXPECT_TRUE(std::filesystem::exists(u.Dati() + "Esempio/FT/Doc1 - Alfa Costruzioni S.p.A. (28-2-2026).pnt"));
    EXPECT_TRUE(std::filesystem::exists(u.Dati() + "Esempio/FT/Doc2 - Alfa Costruzioni S.p.A. (10-3-2027).pnt"));
}

// Whatever the install day, the sample's documents lie in its year, none is
// dated after it, each index holds its documents numbered in date order, and
// the invoice a newcomer makes that day takes the next number without the
// out-of-sequence question.
TEST(AziendaEsempio, NessunDocumentoDopoIlGiornoDiInstallazione)
{
    const struct {
        int anno, mese, giorno;
    } casi[] = {
        {2026, 12, 13}, // two days before the sample's last invoice
        {2026, 12, 15}, // its very day
        {2027, 1, 1},   {2028, 2, 29},
        {2027, 1, 5}, // before the day of the sample's first document
    };
    for (const auto& c : casi) {
        const rtl::TDateTime oggi = rtl::EncodeDate(c.anno, c.mese, c.giorno);
        SCOPED_TRACE(rtl::DateToStr(oggi, rtl::FormatSettings::Italian()));
        DataTree t;
        services::InstallaAziendaEsempio(*t.dc, Sorgente, oggi);
        archive::TArchivioDocumenti archivio(*t.dc);
        for (const char* parte : {"FT", "PV", "DT"}) {
            archivio.SelezionaArchivioDaTipologia(parte);
            for (int anno : {c.anno - 1, c.anno + 1})
                EXPECT_EQ(archivio.ProssimoNumero(anno), 1) << parte << " " << anno;
            archivio.CaricaElencoDocumenti(c.anno);
            auto& elenco = t.dc->TabellaFatture;
            EXPECT_FALSE(elenco.IsEmpty()) << parte;
            rtl::TDateTime precedente = 0;
            for (elenco.First(); !elenco.Eof(); elenco.Next()) {
                const rtl::TDateTime data = elenco.FieldByName("Data")->AsDateTime();
                EXPECT_EQ(support::AnnoData(data), c.anno) << parte;
                EXPECT_LE(data, oggi) << parte << " " << elenco.FieldByName("Fattura")->AsInteger();
                EXPECT_GE(data, precedente) << parte << " " << elenco.FieldByName("Fattura")->AsInteger();
                precedente = data;
            }
        }
        support::ScriptedDialogs dialoghi;
        archivio.SelezionaArchivioDaTipologia("FT");
        const int numero = archivio.ProssimoNumero(c.anno);
        EXPECT_EQ(numero, 13);
        EXPECT_TRUE(archivio.VerificaProgressivita(numero, "", oggi));
        EXPECT_TRUE(dialoghi.calls.empty());
    }
}
