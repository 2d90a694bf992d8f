// A company folder this program cannot write (a colleague's share mounted
// read-only, a restored backup on a read-only medium), with or without the lock
// file another program left there: its archive opens, its list and documents
// are read as they stand, and a save or a delete is refused with a message
// that says the folder is read-only, touching nothing.
#include "archive/ArchivioDocumenti.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/helpers/CartellaSolaLettura.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace archivetest;

namespace {

const std::string SolaLettura = "La cartella della ditta \"Rossi\" (\"%\") è di sola lettura: i documenti si possono "
                                "consultare, stampare ed esportare, ma non modificare.";

struct DittaSolaLettura : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    // Invoices 1 and 2 of 2012.
    DittaSolaLettura()
    {
        for (auto [numero, cliente] : {std::pair{1, "Rossi"}, std::pair{2, "Verdi"}})
            Salva(numero, cliente);
    }
    void Salva(int numero, const std::string& cliente)
    {
        tree.archivio->ProssimoNumero(2012);
        tree.Componi("FT", numero, "", cliente, Giorno(2012, 5, 4), {{"A1", "Consulenza", 1, 100}});
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    // What the program reads and is told in the company, one answer a line.
    std::string LeggiEProvaAScrivere()
    {
        std::string testo;
        for (const std::string& riga : tree.RigheFatture(2012))
            testo += riga + ", ";
        testo += "prossimo " + std::to_string(tree.archivio->ProssimoNumero(2012)) + "\n";
        testo += "documento " + std::to_string(tree.archivio->CaricaDocumento(2, "", "Verdi", Giorno(2012, 5, 4))) +
                 " " + tree.dc->TabellaClienteInFattura.FieldByName("Denominazione")->AsString() + "\n";
        try {
            Salva(3, "Neri");
            testo += "salvato\n";
        } catch (const archive::EDittaSolaLettura& e) {
            testo += std::string(e.what()) + "\n";
        }
        dialoghi.calls.clear();
        testo += "eliminato " + std::to_string(tree.archivio->EliminaFattura(1, "", true)) + "\n";
        for (const auto& c : dialoghi.calls)
            testo += c.text + "\n";
        return testo;
    }
};

} // namespace

TEST_F(DittaSolaLettura, SiApreInLetturaEOgniModificaSiRifiuta)
{
    std::string messaggio = SolaLettura;
    messaggio.replace(messaggio.find('%'), 1, tree.Ditta());
    const std::string atteso = "1 Rossi, 2 Verdi, prossimo 3\ndocumento 1 Verdi\n" + messaggio + "\neliminato 0\n" +
                               messaggio + "\n";
    const std::string blocco = tree.Ditta() + os::BloccoCartella::NomeFile;
    const auto prima = tree.Istantanea();
    for (const bool conFile : {true, false}) {
        SCOPED_TRACE(conFile ? "con il file di blocco" : "senza file di blocco");
        if (!conFile)
            std::filesystem::remove(blocco);
        std::string motivo;
        const auto esito = testsupport::InCartellaSolaLettura(
            tree.Ditta(), [&] { return LeggiEProvaAScrivere(); }, motivo);
        if (!esito)
            GTEST_SKIP() << "nessuna cartella in sola lettura: " << motivo;
        EXPECT_EQ(*esito, atteso);
        EXPECT_EQ(tree.Istantanea(), prima);
        EXPECT_EQ(std::filesystem::exists(blocco), conFile);
    }
    // Writable again, the company takes the next document.
    Salva(3, "Neri");
    EXPECT_EQ(tree.RigheFatture(2012), (std::vector<std::string>{"1 Rossi", "2 Verdi", "3 Neri"}));
}
