// The settings editor's values without its window: what each field type
// shows and stores, refused and unconvertible input, the combo boxes'
// choices, the file filter, the in-memory undo snapshot, and the message
// list's items and icons.
#include "Support/Configurazione.h"
#include "Support/EditorImpostazioni.h"
#include "Support/ElencoMessaggi.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

using support::TConfigurazione;
using testsupport::TempDir;

namespace {

// Template lines take the form "Key=FieldType=…", with an optional DefaultValue or FileExt.
// TipoCampo reads each field's type from this template, and defaults such as Decimali=2 come from
// it.
const char* kModello = "[Fatture]\r\n"
                       "Decimali=FieldType=Int,DefaultValue=2\r\n"
                       "Sconto=FieldType=Float\r\n"
                       "Valuta=FieldType=String,DefaultValue=EUR\r\n"
                       "Stampa=FieldType=Bool\r\n"
                       "Scadenza=FieldType=Date\r\n"
                       "Ora=FieldType=Time\r\n"
                       "Formato=FieldType=FixedChoice\r\n"
                       "Indice=FieldType=ChoiceIndex\r\n"
                       "Sfondo=FieldType=Color,DefaultValue=255\r\n"
                       "[EMail]\r\n"
                       "Password=FieldType=CryptedString\r\n"
                       "Allegati=FieldType=File,FileExt=pdf\r\n";

// The program folder and the user folder are kept apart. Config must exist before the template
// file is written into it.
struct Installazione {
    TempDir dir;
    std::string programma = dir.path() + "prog/";
    std::string utente = dir.path() + "utente/";
    Installazione()
    {
        std::filesystem::create_directories(programma + "Config");
        dir.write("prog/Config/Settings.tpl", kModello);
    }
    // Each call builds a new store from the files, so reading through it shows what actually
    // reached disk.
    std::unique_ptr<TConfigurazione> Apri() const
    {
        return std::make_unique<TConfigurazione>(utente, "Pennaverde3", TConfigurazione::ModalitaIni, programma);
    }
};

} // namespace

TEST(EditorImpostazioni, EachFieldTypeShowsAndStoresItsText)
{
    Installazione inst;
    auto cfg = inst.Apri();
    struct Caso {
        const char* sezione;
        const char* chiave;
        std::string scritto, mostrato;
    };
    // Input that cannot be converted, or "99999999999" in an Int field, shows as "0". Float values
    // keep their comma. Each case's field type comes from the template.
    const Caso casi[] = {
        {"Fatture", "Decimali", "3", "3"},          {"Fatture", "Decimali", "tre", "0"},
        {"Fatture", "Decimali", "99999999999", "0"}, {"Fatture", "Sconto", "1,5", "1,5"},
        {"Fatture", "Sconto", "x", "0"},            {"Fatture", "Valuta", "€.", "€."},
        {"Fatture", "Stampa", "True", "True"},      {"Fatture", "Stampa", "False", "False"},
        {"Fatture", "Scadenza", "31/12/2026", "31/12/2026"},
        {"Fatture", "Formato", "Elegante", "Elegante"}, {"Fatture", "Indice", "2", "2"},
        {"Fatture", "Sfondo", "16777215", "16777215"},  {"EMail", "Password", "segreta!", "segreta!"},
    };
    for (const Caso& c : casi) {
        const unsigned char tipo = cfg->TipoCampo(c.sezione, c.chiave);
        ASSERT_TRUE(support::ScriviValore(*cfg, c.sezione, c.chiave, tipo, c.scritto)) << c.chiave;
        auto riletta = inst.Apri(); // a store started anew reads the file
        // The value is shown from the reopened store, not from cfg.
        EXPECT_EQ(support::ValoreMostrato(*riletta, c.sezione, c.chiave, tipo), c.mostrato) << c.chiave << " " << c.scritto;
    }
    // TIME has no editor: it shows nothing and its stored value stays.
    rtl::TIniFile(cfg->FileIni()).WriteString("Fatture", "Ora", "10.30");
    // A Time field shows nothing. Writing to it reports success but leaves the stored text
    // unchanged.
    EXPECT_EQ(support::ValoreMostrato(*cfg, "Fatture", "Ora", TConfigurazione::tcOra), "");
    EXPECT_TRUE(support::ScriviValore(*cfg, "Fatture", "Ora", TConfigurazione::tcOra, "x"));
    EXPECT_EQ(cfg->ReadString("Fatture", "Ora", ""), "10.30");
    // An empty date shows as day 1/1/1899; the password is never on disk in clear.
    EXPECT_EQ(support::ValoreMostrato(*inst.Apri(), "Nessuna", "Data", TConfigurazione::tcData), "1/1/1899");
    // The file text is searched for the clear password, which must not appear.
    EXPECT_EQ(TempDir::read(cfg->FileIni()).find("segreta!"), std::string::npos);
}

TEST(EditorImpostazioni, RefusedValuesLeaveTheStoredOneAsItWas)
{
    Installazione inst;
    auto cfg = inst.Apri();
    ASSERT_TRUE(support::ScriviValore(*cfg, "Fatture", "Valuta", TConfigurazione::tcStringa, "EUR"));
    // A line feed or carriage return in the text is refused with false, and the earlier "EUR"
    // stays stored.
    EXPECT_FALSE(support::ScriviValore(*cfg, "Fatture", "Valuta", TConfigurazione::tcStringa, "a\nb"));
    EXPECT_FALSE(support::ScriviValore(*cfg, "Fatture", "Valuta", TConfigurazione::tcStringa, "a\rb"));
    EXPECT_EQ(cfg->ReadString("Fatture", "Valuta", ""), "EUR");
    // Root ignores permission bits, so the write-failure case only runs for other users.
    if (::geteuid() != 0) {
        // A folder that cannot be written: the value stays, the caller learns it.
        ::chmod(inst.utente.c_str(), 0500);
        EXPECT_FALSE(support::ScriviValore(*cfg, "Fatture", "Valuta", TConfigurazione::tcStringa, "USD"));
        ::chmod(inst.utente.c_str(), 0700);
        EXPECT_EQ(cfg->ReadString("Fatture", "Valuta", ""), "EUR");
    }
    // Text that is not a number, including empty text, becomes "0".
    EXPECT_EQ(support::TestoNumerico("12,5"), "12,5");
    EXPECT_EQ(support::TestoNumerico("1a"), "0");
    EXPECT_EQ(support::TestoNumerico(""), "0");
}

TEST(EditorImpostazioni, SnapshotRestoresValuesAndAbsences)
{
    Installazione inst;
    auto cfg = inst.Apri();
    cfg->WriteString("Fatture", "Valuta", "USD");
    cfg->WriteCryptedString("EMail", "Password", "prima");
    // This key is not in the template, so the snapshot ignores it, and its later "y" survives the
    // restore.
    cfg->WriteString("Altro", "Libero", "x"); // not in the template: not the snapshot's
    const support::TIstantaneaImpostazioni istantanea(*cfg);
    cfg->WriteString("Fatture", "Valuta", "GBP");
    cfg->WriteInteger("Fatture", "Decimali", 5); // absent before
    cfg->WriteCryptedString("EMail", "Password", "dopo");
    cfg->WriteString("Altro", "Libero", "y");
    // Restoring rewrites the snapshot values and removes keys that were absent when the snapshot
    // was taken. The absent Decimali then falls back to the template default 2.
    ASSERT_TRUE(istantanea.Ripristina(*cfg));
    auto riletta = inst.Apri();
    EXPECT_EQ(riletta->ReadString("Fatture", "Valuta", ""), "USD");
    EXPECT_FALSE(rtl::TIniFile(riletta->FileIni()).ValueExists("Fatture", "Decimali"));
    EXPECT_EQ(riletta->ReadInteger("Fatture", "Decimali", 0), 2); // the template's default again
    EXPECT_EQ(riletta->ReadCryptedString("EMail", "Password", ""), "prima");
    EXPECT_EQ(riletta->ReadString("Altro", "Libero", ""), "y");
    // Nothing was written beside the settings file.
    EXPECT_FALSE(std::filesystem::exists(rtl::ExtractFilePath(cfg->FileIni()) + "Settings.bkp"));
}

TEST(EditorImpostazioni, ChoicesFiltersAndLanguageList)
{
    Installazione inst;
    auto cfg = inst.Apri();
    const std::string cartella = rtl::ExtractFilePath(cfg->FileIni());
    // With no "Formato.lst" file, the choices are exactly the defaults passed in.
    EXPECT_EQ(support::ScelteImpostazione(*cfg, "Formato", {"Predefinito", "Elegante"}),
              (std::vector<std::string>{"Predefinito", "Elegante"}));
    // The path is made relative to the temporary folder for write(). The lines of the list follow
    // the defaults in file order.
    inst.dir.write(cartella.substr(inst.dir.path().size()) + "Formato.lst", "Uno\r\nDue\r\n");
    EXPECT_EQ(support::ScelteImpostazione(*cfg, "Formato", {"Predefinito"}),
              (std::vector<std::string>{"Predefinito", "Uno", "Due"}));
    // The extension is uppercased in the description and lowercased in the mask.
    EXPECT_EQ(support::FiltroFileImpostazione("pdf"), "File PDF(*.PDF)|*.pdf");
    // Each filter's masks written once, as its description names them when it does.
    const struct {
        const char* filtro;
        const char* qt;
    } filtri[] = {
        {"File PDF(*.PDF)|*.pdf", "File PDF (*.PDF)"},
        {"File PDF (*.pdf)|*.PDF|File PDF (Opzioni avanzate) (*.pdf)|*.PDF",
         "File PDF (*.pdf);;File PDF (Opzioni avanzate) (*.pdf)"},
        {"Tutti i file (*.*)|*.*", "Tutti i file (*.*)"},
        {"File HTML (*.html)|*.HTML;*.HTM;|Tutti i file (*.*)|*.*", "File HTML (*.html *.htm);;Tutti i file (*.*)"},
        {"File CSV|*.CSV", "File CSV (*.csv)"},
        {"Copia (di riserva)|*.bkp", "Copia (di riserva) (*.bkp)"},
        {"", ""},
    };
    // Pairs separated by "|" become descriptions joined by ";;". Masks the description names in
    // parentheses are kept as written. Otherwise the pattern's masks are lowercased, listed once
    // and appended: "*.HTML;*.HTM;" gives "(*.html *.htm)", and "Copia (di riserva)" still gets
    // "(*.bkp)".
    for (const auto& f : filtri)
        EXPECT_EQ(support::FiltroQt(f.filtro), f.qt) << f.filtro;
    // The language list is written as Lingua.lst in the settings folder.
    support::ScriviElencoLingue(*cfg);
    EXPECT_TRUE(std::filesystem::exists(cartella + "Lingua.lst"));
}

TEST(ElencoMessaggi, ItemsAndIconsOfTheLines)
{
    rtl::TStringList righe;
    // Each line is "text=icon". A line without "=" gives an empty item, and an icon that is not a
    // number counts as 0.
    for (const char* r : {"Mail a Rossi=2", "mail a ROSSI=1", "senza uguale", "Bianchi=x", "Verdi=1"})
        righe.Add(r);
    EXPECT_EQ(support::VociElencoMessaggi(righe),
              (std::vector<std::string>{"Mail a Rossi", "mail a ROSSI", "", "Bianchi", "Verdi"}));
    // Equal texts, whatever their case, take the icon of the first of them.
    EXPECT_EQ(support::IconaVoceMessaggio(righe, "mail a ROSSI"), 2);
    EXPECT_EQ(support::IconaVoceMessaggio(righe, "Bianchi"), 0);
    EXPECT_EQ(support::IconaVoceMessaggio(righe, "Verdi"), 1);
    // Text matching no line gets icon 0.
    EXPECT_EQ(support::IconaVoceMessaggio(righe, "nessuno"), 0);
}
