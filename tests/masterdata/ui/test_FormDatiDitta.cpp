// The company registry: the short name checks, a company added from the
// keyboard with a table of its own copied from the shared one, a refused
// duplicate that asks nothing, renaming (the folder tree copied, the old one
// kept), a table shared again from the company's file, the colour edit, and
// the folders a renamed or deleted company left, never taken up.
#include "tests/masterdata/ui/RegistroProva.h"

#include "Support/FileHelpers.h"
#include "masterdata/Ditte.h"
#include "data/DittaInUso.h"
#include "masterdata/ui/FormDatiDitta.h"
#include "platform/os/BloccoCartella.h"
#include "tests/helpers/AltroProgramma.h"
#include "platform/widgets/Controls.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Edits.h"

#include <QPointer>

#include <filesystem>

using namespace registriprova;
using namespace masterdata;

namespace {

const int Si = 6, No = 7;
const std::string CaratteriNonValidi = "Il campo 'Denominazione Breve' contine dei caratteri non validi (\\/:*?\"<>)";

bool Chiesto(const support::ScriptedDialogs& d, const std::string& testo)
{
    for (const auto& c : d.calls)
        if (c.text.find(testo) != std::string::npos)
            return true;
    return false;
}

QCheckBox* Casella(TFormDatiDitta* f, const std::string& tabella)
{
    return f->findChild<QCheckBox*>(QString::fromStdString("EditB_Cnd" + tabella));
}

} // namespace

TEST(Ditte, ShortNameChecks)
{
    const struct {
        const char* nome;
        bool valido;
        bool messaggioCaratteri;
    } casi[] = {{"Rossi", true, false},       {"Rossi & C.", true, false}, {"Rossi/Bianchi", false, true},
                {"A:B", false, true},         {"Che?", false, true},       {"a\"b", false, true},
                {"..", false, false},         {"", false, false},          {"a|b", false, false}};
    for (const auto& c : casi) {
        const std::string m = ControllaDenominazioneBreve(c.nome);
        EXPECT_EQ(m.empty(), c.valido) << c.nome;
        EXPECT_EQ(m == CaratteriNonValidi, c.messaggioCaratteri) << c.nome << ": " << m;
    }
    EXPECT_EQ(MessaggioErroreCopiaDitta(3), "Si è verificato un errore durante la copia dei file azienda (3)");
}

TEST(FormDatiDitta, AddsACompanyWithItsOwnCustomersFromTheKeyboard)
{
    Ambiente a;
    a.albero.dir.write("Comune/Data/Clienti.DAT", "clienti condivisi");
    QPointer<TFormDatiDitta> f = TFormDatiDitta::Create();
    ASSERT_TRUE(f);
    Mostra(f);
    EXPECT_EQ(f->windowTitle(), "Elenco Aziende");
    ASSERT_EQ(f->Pages->count(), 3);
    EXPECT_EQ(f->Pages->tabText(2), "Condivisione tabelle");

    f->BtnAggiungi->click();
    EXPECT_NE(f->LabelInfo->text().toStdString().find("Denominazione Breve"), std::string::npos)
        << "an empty short name is refused";
    EXPECT_EQ(a.DC().TabellaDitta.RecordCount(), 1);

    // The fields show the current company: each is typed over.
    TabFino("EditS_DenominazioneBreve");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("Verdi");
    TabFino("EditS_Denominazione");
    Premi(Qt::Key_A, Qt::ControlModifier);
    Scrivi("Tipografia Verdi");
    TabFino("EditS_Provincia");
    Scrivi("pr1");
    EXPECT_EQ(f->EditS_Provincia->text(), "PR");
    f->Pages->setCurrentIndex(2);
    TabFino("EditB_CndClienti");
    Premi(Qt::Key_Space);
    TabFino("BtnAggiungi");
    a.dialoghi.Answer(Si);
    Premi(Qt::Key_Space);

    auto& ditte = a.DC().TabellaDitta;
    ASSERT_EQ(ditte.RecordCount(), 2) << f->LabelInfo->text().toStdString();
    EXPECT_EQ(Valore(ditte, "DenominazioneBreve"), "Verdi");
    EXPECT_EQ(Valore(ditte, "Provincia"), "PR");
    EXPECT_TRUE(ditte.FieldByName("CndClienti")->AsBoolean());
    EXPECT_FALSE(ditte.FieldByName("CndArticoli")->AsBoolean());
    EXPECT_EQ(ditte.FieldByName("Colore")->AsInteger(), ColoreDittaPredefinito);
    EXPECT_EQ(a.File("Ditta"), a.albero.Bytes(ditte));
    int domande = 0;
    for (const auto& c : a.dialoghi.calls)
        domande += c.caption.find("Duplicare tabella?") != std::string::npos;
    EXPECT_EQ(domande, 1) << "only the ticked table is asked about";
    EXPECT_TRUE(Chiesto(a.dialoghi, "Si desidera duplicare la tabella 'Clienti' condivisa?"));
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Verdi/Clienti.DAT"), "clienti condivisi");

    // The same short name again is refused before anything is asked.
    const std::size_t chiamate = a.dialoghi.calls.size();
    f->EditS_DenominazioneBreve->setText("Prova");
    f->BtnAggiungi->click();
    EXPECT_EQ(f->LabelInfo->text(), "Esiste già un record con campo 'Denominazione Breve' valorizzato a 'Prova'");
    EXPECT_EQ(ditte.RecordCount(), 2);
    EXPECT_EQ(a.dialoghi.calls.size(), chiamate);
    EXPECT_EQ(Valore(ditte, "DenominazioneBreve"), "Prova") << "the holder of the name becomes current";

    // A slash is refused with the invalid-character message.
    f->EditS_DenominazioneBreve->setText("Verdi/Bis");
    f->BtnAggiungi->click();
    EXPECT_EQ(f->LabelInfo->text().toStdString(), CaratteriNonValidi);
    EXPECT_EQ(ditte.RecordCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "Verdi/Bis"));
    f->close();
}

TEST(FormDatiDitta, RenamingCopiesTheFolderAndKeepsTheOldOne)
{
    Ambiente a;
    a.albero.AggiungiDitta("Altra");
    a.albero.Passa("Prova");
    a.albero.dir.write("Comune/Data/Prova/FT/2024.DAT", "indice");
    a.albero.dir.write("Comune/Data/Altra/Note.txt", "altra");
    QPointer<TFormDatiDitta> f = TFormDatiDitta::Create();
    std::vector<std::pair<std::string, std::string>> rinominate;
    f->OnRinomina = [&](const std::string& v, const std::string& n) { rinominate.emplace_back(v, n); };
    Mostra(f);
    auto& ditte = a.DC().TabellaDitta;
    ASSERT_TRUE(ditte.Locate("DenominazioneBreve", db::Variant(std::string("Prova")), {}));
    f->AggiornaControlli();

    // Saving without changes asks nothing.
    f->BtnAggiorna->click();
    EXPECT_TRUE(a.dialoghi.calls.empty());
    EXPECT_TRUE(rinominate.empty());

    // Renaming to another company's name is refused and leaves both alone.
    f->EditS_DenominazioneBreve->setText("Altra");
    f->BtnAggiorna->click();
    EXPECT_EQ(f->LabelInfo->text(), "Esiste già un record con campo 'Denominazione Breve' valorizzato a 'Altra'");
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Altra/Note.txt"), "altra");
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "Altra/FT"));

    ASSERT_TRUE(ditte.Locate("DenominazioneBreve", db::Variant(std::string("Prova")), {}));
    f->AggiornaControlli();
    f->EditS_DenominazioneBreve->setText("Prova Due");
    f->BtnAggiorna->click();
    EXPECT_EQ(Valore(ditte, "DenominazioneBreve"), "Prova Due") << f->LabelInfo->text().toStdString();
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Prova Due/FT/2024.DAT"), "indice");
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Prova/FT/2024.DAT"), "indice");
    ASSERT_EQ(rinominate.size(), 1u);
    EXPECT_EQ(rinominate[0], std::make_pair(std::string("Prova"), std::string("Prova Due")));
    EXPECT_EQ(a.File("Ditta"), a.albero.Bytes(ditte));
    // The old folder tells a program that comes to write into it the new name.
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Prova/.rinominata"), "Prova Due");
    EXPECT_THROW(data::RifiutaSeRinominata(a.albero.Dati() + "Prova/", "Prova"), data::EDittaRinominata);

    // Renamed back, the company takes up its old folder again.
    f->EditS_DenominazioneBreve->setText("Prova");
    f->BtnAggiorna->click();
    ASSERT_EQ(rinominate.size(), 2u) << f->LabelInfo->text().toStdString();
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "Prova/.rinominata"));
    EXPECT_NO_THROW(data::RifiutaSeRinominata(a.albero.Dati() + "Prova/", "Prova"));
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Prova Due/.rinominata"), "Prova");
    f->close();
}

TEST(FormDatiDitta, TickingAndUntickingATableOffersTheCopies)
{
    Ambiente a;
    a.albero.dir.write("Comune/Data/Articoli.DAT", "articoli condivisi");
    a.albero.dir.write("Comune/Data/Prova/Clienti.DAT", "clienti propri");
    a.albero.dir.write("Comune/Data/Clienti.DAT", "clienti condivisi");
    auto& ditte = a.DC().TabellaDitta;
    ditte.Edit();
    ditte.FieldByName("CndClienti")->SetAsBoolean(true);
    ditte.Post();
    QPointer<TFormDatiDitta> f = TFormDatiDitta::Create();
    Mostra(f);
    ASSERT_TRUE(Casella(f, "Clienti")->isChecked());

    // Articoli ticked, answered No: the flag is saved, nothing is copied.
    Casella(f, "Articoli")->setChecked(true);
    a.dialoghi.Answer(No);
    f->BtnAggiorna->click();
    EXPECT_TRUE(ditte.FieldByName("CndArticoli")->AsBoolean());
    EXPECT_TRUE(Chiesto(a.dialoghi, "Si desidera duplicare la tabella 'Articoli' condivisa?"));
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "Prova/Articoli.DAT"));

    // Clienti shared again: the company's file becomes the shared one after the
    // overwrite question, the old shared file kept as a backup in the company folder.
    a.dialoghi.calls.clear();
    Casella(f, "Clienti")->setChecked(false);
    a.dialoghi.Answer(Si);
    a.dialoghi.Answer(Si);
    f->BtnAggiorna->click();
    EXPECT_TRUE(Chiesto(a.dialoghi, "Si desidera che la tabella 'Clienti' corrente diventi la nuova tabella condivisa?"));
    ASSERT_EQ(a.dialoghi.calls.size(), 2u);
    EXPECT_EQ(a.dialoghi.calls[1].text,
              "Questa operazione sovrascriverà la tabella condivisa esistente (Clienti). Si desidera continuare?");
    EXPECT_EQ(a.dialoghi.calls[1].caption, "Conferma sovrascrittura");
    EXPECT_EQ(a.dialoghi.calls[1].flags, 52 | support::MB_DEFBUTTON2); // "No" the default
    EXPECT_FALSE(ditte.FieldByName("CndClienti")->AsBoolean());
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Clienti.DAT"), "clienti propri");
    std::unique_ptr<rtl::TStringList> copie(support::ElencoFiles(a.albero.Dati() + "Prova/Clienti.DAT~bkp.*"));
    EXPECT_EQ(copie->Count(), 1);
    f->close();
}

TEST(FormDatiDitta, ColourEditShowsTheChosenColour)
{
    Ambiente a;
    QPointer<TFormDatiDitta> f = TFormDatiDitta::Create();
    Mostra(f);
    f->EditS_Colore->setText("non un numero");
    EXPECT_TRUE(f->EditS_Colore->styleSheet().contains("#06539f")) << f->EditS_Colore->styleSheet().toStdString();
    f->EditS_Colore->clear();
    EXPECT_TRUE(f->EditS_Colore->styleSheet().contains("#06539f"));
    a.dialoghi.Answer("255");
    f->BtnColore->click();
    EXPECT_EQ(f->EditS_Colore->text(), "255");
    EXPECT_TRUE(f->EditS_Colore->styleSheet().contains("#ff0000"));
    f->BtnAggiorna->click();
    EXPECT_EQ(a.DC().TabellaDitta.FieldByName("Colore")->AsInteger(), 255);
    f->close();
}

// A company added under a name whose folder a renamed or deleted company left
// starts empty (the old tree set aside, not merged); a shared table to copy
// that does not exist is reported with the reason.
TEST(FormDatiDitta, ANewCompanyTakesNothingLeftUnderItsName)
{
    Ambiente a;
    a.albero.dir.write("Comune/Data/Verdi/FT/2024.DAT", "lasciato");
    a.albero.dir.write("Comune/Data/Verdi/.rinominata", "Altrove");
    QPointer<TFormDatiDitta> f = TFormDatiDitta::Create();
    Mostra(f);
    f->EditS_DenominazioneBreve->setText("Verdi");
    Casella(f, "Articoli")->setChecked(true);
    a.dialoghi.Answer(Si);
    f->BtnAggiungi->click();
    ASSERT_EQ(a.DC().TabellaDitta.RecordCount(), 2) << f->LabelInfo->text().toStdString();
    EXPECT_TRUE(Chiesto(a.dialoghi, "Si è verificato un errore durante la copia del file '" + a.albero.Dati() +
                                        "Verdi/Articoli.DAT'.\nIl file \"" + a.albero.Dati() + "Articoli.DAT\" non esiste."));
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "Verdi/FT"));
    EXPECT_NO_THROW(data::RifiutaSeRinominata(a.albero.Dati() + "Verdi/", "Verdi"));
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + ".Verdi.accantonata-1/FT/2024.DAT"), "lasciato");
    f->close();
}

// A rename onto a name whose folder another program holds is refused with the
// reason: the company keeps its name and folder, the other folder untouched;
// once that folder is free the same save goes through.
TEST(FormDatiDitta, ARenameThatCannotSetTheNewFolderAsideSaysWhy)
{
    Ambiente a;
    a.DC().AttesaTabelle = std::chrono::milliseconds(50);
    a.albero.dir.write("Comune/Data/Prova/FT/2024.DAT", "indice");
    a.albero.dir.write("Comune/Data/Occupata/Note.txt", "lasciato");
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(a.albero.Dati() + "Occupata/", std::chrono::milliseconds(50));
        fermati();
        return blocco.Preso();
    });
    ASSERT_TRUE(altro.Fermo());
    QPointer<TFormDatiDitta> f = TFormDatiDitta::Create();
    Mostra(f);
    auto& ditte = a.DC().TabellaDitta;
    ASSERT_TRUE(ditte.Locate("DenominazioneBreve", db::Variant(std::string("Prova")), {}));
    f->AggiornaControlli();
    f->EditS_DenominazioneBreve->setText("Occupata");
    f->BtnAggiorna->click();
    EXPECT_EQ(f->LabelInfo->text().toStdString(), "La cartella \"" + a.albero.Dati() +
                                                      "Occupata\" è in uso da un altro programma: riprovare tra "
                                                      "qualche istante.");
    EXPECT_EQ(Valore(ditte, "DenominazioneBreve"), "Prova");
    for (const char* resto : {"Prova/.rinominata", "Prova/.rinomina", ".Occupata.copia", "Occupata/FT"})
        EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + resto)) << resto;

    ASSERT_TRUE(altro.Prosegui());
    f->BtnAggiorna->click();
    EXPECT_EQ(Valore(ditte, "DenominazioneBreve"), "Occupata") << f->LabelInfo->text().toStdString();
    EXPECT_EQ(a.File("Ditta"), a.albero.Bytes(ditte));
    EXPECT_EQ(testsupport::TempDir::read(a.albero.Dati() + "Occupata/FT/2024.DAT"), "indice");
    EXPECT_FALSE(std::filesystem::exists(a.albero.Dati() + "Occupata/Note.txt"));
    f->close();
}
