// Message boxes by key: captions built from the application title, keyed values
// split at the first section sign, and the answers of the question boxes.
#include "Support/MessaggiChiave.h"

#include "Support/Lingua.h"
#include "Support/ScriptedDialogs.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

using namespace support;

namespace {

// Carica writes the given lines to Langs/Prova.lng and loads that path directly. Ultima reads the
// last recorded box, so a box must have been shown first.
struct Messaggi : ::testing::Test {
    testsupport::TempDir dir;
    ScriptedDialogs dialogs;
    void Carica(const std::string& righe) { CaricaLingua(dir.write("Langs/Prova.lng", righe)); }
    void TearDown() override { LiberaLingua(); }
    const ScriptedDialogs::Call& Ultima() const { return dialogs.calls.back(); }
};

} // namespace

TEST_F(Messaggi, PlainAndTitledVariantsOfEachFamily)
{
    // Each row holds one family: the plain call, the call with a title, the caption suffix and the
    // expected flags. The flags are MB_ICONERROR (16), MB_ICONWARNING (48),
    // MB_YESNO|MB_ICONQUESTION (4+32) and MB_ICONINFORMATION (64).
    struct Caso {
        int (*semplice)(const std::string&);
        int (*titolato)(const std::string&, const std::string&);
        const char* suffisso;
        int flags;
    };
    const Caso casi[] = {
        {MessaggioErrore, MessaggioErroreTitolo, " - Errore", 16},
        {MessaggioAvviso, MessaggioAvvisoTitolo, " - Avviso", 48},
        {[](const std::string& t) { return MessaggioDomanda(t); },
         [](const std::string& t, const std::string& d) { return MessaggioDomandaTitolo(t, d); }, " - Conferma", 36},
        {MessaggioInformazione, MessaggioInformazioneTitolo, " - Informazione", 64},
    };
    for (const Caso& c : casi) {
        c.semplice("Testo");
        // The plain caption is "Pennaverde" plus the family's suffix. The titled variant replaces
        // the suffix with " - " and the given title.
        EXPECT_EQ(Ultima().caption, std::string("Pennaverde") + c.suffisso);
        EXPECT_EQ(Ultima().flags, c.flags);
        EXPECT_EQ(Ultima().text, "Testo");
        c.titolato("Testo", "Archivio");
        EXPECT_EQ(Ultima().caption, "Pennaverde - Archivio");
    }
}

TEST_F(Messaggi, KeyedValuesSplitAtTheFirstSectionSign)
{
    // Message.Error is translated here, so only the missing-key case picks up "Error" as its
    // title.
    Carica("*Message.Error=Error\r\n"
           "*K.Plain=Only a text\r\n"
           "*K.Caption=Archive\u00A7Cannot save\r\n"
           "*K.Leading=\u00A7No caption\r\n"
           "*K.Trailing=Just a caption\u00A7\r\n"
           "*K.Two=One\u00A7two\u00A7three\r\n");
    struct Caso { const char* chiave; const char* testo; const char* didascalia; };
    // A missing key gives the default text with the translated title. A found key without a
    // section sign keeps the fixed "Errore". An empty part before the sign also falls back to
    // "Errore", and an empty part after it gives an empty text. Only the first sign splits, so
    // "One§two§three" gives the caption "One" and the text "two§three".
    const Caso casi[] = {
        {"K.Missing", "Predefinito", "Pennaverde - Error"}, // title from Message.Error
        {"K.Plain", "Only a text", "Pennaverde - Errore"},  // fixed, untranslated suffix
        {"K.Caption", "Cannot save", "Pennaverde - Archive"},
        {"K.Leading", "No caption", "Pennaverde - Errore"},
        {"K.Trailing", "", "Pennaverde - Just a caption"},
        {"K.Two", "two\u00A7three", "Pennaverde - One"},
    };
    for (const Caso& c : casi) {
        MessaggioErroreChiave(c.chiave, "Predefinito");
        EXPECT_EQ(Ultima().text, c.testo) << c.chiave;
        EXPECT_EQ(Ultima().caption, c.didascalia) << c.chiave;
    }
    // With no dictionary, the missing-key caption drops back to the untranslated "Errore".
    LiberaLingua();
    MessaggioErroreChiave("K.Missing", "Predefinito");
    EXPECT_EQ(Ultima().caption, "Pennaverde - Errore");
    // The keyed variant with a title uses the given title when the key is missing, and keeps the
    // information flags.
    MessaggioInformazioneChiaveTitolo("K.Missing", "Fatto", "Backup");
    EXPECT_EQ(Ultima().caption, "Pennaverde - Backup");
    EXPECT_EQ(Ultima().flags, 64);
}

TEST_F(Messaggi, QuestionsAnswerSixOrSeven)
{
    // The scripted answers are used in the order they are queued: IDYES (6) for the first
    // question, then IDNO (7).
    dialogs.Answer(IDYES);
    dialogs.Answer(IDNO);
    EXPECT_EQ(MessaggioDomandaChiave("MsgQst.DeleteRow", "Eliminare la riga?"), 6);
    EXPECT_EQ(Ultima().caption, "Pennaverde - Conferma");
    EXPECT_EQ(Ultima().flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(MessaggioDomandaChiave("MsgQst.DeleteRow", "Eliminare la riga?"), 7);
}

// Every variant of the question passes on the default button it is given.
TEST_F(Messaggi, QuestionsTakeTheSecondButtonAsDefaultWhenAsked)
{
    // Each of the four question variants must add MB_DEFBUTTON2 to the usual flags. The last call,
    // without the argument, shows that none is added by default.
    MessaggioDomanda("Eliminare?", MB_DEFBUTTON2);
    EXPECT_EQ(Ultima().flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    MessaggioDomandaTitolo("Eliminare?", "Archivio", MB_DEFBUTTON2);
    EXPECT_EQ(Ultima().flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    MessaggioDomandaChiave("K.Missing", "Eliminare?", MB_DEFBUTTON2);
    EXPECT_EQ(Ultima().flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    MessaggioDomandaChiaveTitolo("K.Missing", "Eliminare?", "Archivio", MB_DEFBUTTON2);
    EXPECT_EQ(Ultima().flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(Ultima().caption, "Pennaverde - Archivio");
    MessaggioDomanda("Continuare?");
    EXPECT_EQ(Ultima().flags, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(Messaggi, MessaggioChiaveKeepsTheFlagsAndTheBareTitle)
{
    Carica("*K.Caption=Archive\u00A7Text\r\n");
    // With an empty title, the caption is the bare application name. The flags, here 1
    // (MB_OKCANCEL), are passed on unchanged.
    MessaggioChiave("K.Missing", "Testo", "", 1);
    EXPECT_EQ(Ultima().caption, "Pennaverde");
    EXPECT_EQ(Ultima().flags, 1);
    // A caption from the keyed text takes the place of the given title "Altro".
    MessaggioChiave("K.Caption", "Testo", "Altro", 0);
    EXPECT_EQ(Ultima().caption, "Pennaverde - Archive");
    EXPECT_EQ(Ultima().text, "Text");
}
