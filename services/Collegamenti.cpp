// Writing desktop links.
#include "services/Collegamenti.h"

#include "Support/MessaggiChiave.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SpecialFolders.h"

#include <QUrl>

namespace services {
namespace {

// A value of a desktop entry: backslashes and line breaks escaped.
std::string Valore(const std::string& testo)
{
    std::string v;
    for (char c : testo) {
        // Each original backslash is doubled so it cannot be read as the start of an escape, and a
        // line break in a name becomes the two characters \n, which keeps the entry's line whole.
        if (c == '\\') v += "\\\\";
        else if (c == '\n') v += "\\n";
        else if (c == '\r') v += "\\r";
        else if (c == '\t') v += "\\t";
        else v += c;
    }
    return v;
}

std::string NomeFile(const std::string& percorso)
{
    // This cuts after the last '/', '\' or ':'. So "C:\docs\a.pdf" gives "a.pdf", and "/tmp/docs/"
    // gives "", which CreaCollegamento treats as having no file name.
    const std::size_t barra = percorso.find_last_of("/\\:");
    return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
}

} // namespace

std::string TestoCollegamento(const std::string& destinazione, const std::string& nomeCollegamento)
{
    // The path becomes a fully percent-encoded file URL, so spaces or accented letters in it stay
    // inside the URL line.
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(destinazione)).toString(QUrl::FullyEncoded).toStdString();
    return "[Desktop Entry]\nVersion=1.0\nType=Link\nName=" + Valore(nomeCollegamento) +
           "\nComment=" + Valore(NomeFile(destinazione)) + "\nURL=" + Valore(url) + "\n";
}

void CreaCollegamento(const std::string& destinazione, const std::string& nomeCollegamento,
                      const std::string& cartella)
{
    if (NomeFile(destinazione).empty()) return;
    try {
        const std::string dove =
            cartella.empty() ? rtl::SpecialFolderPath(rtl::SpecialFolder::Desktop) : cartella;
        rtl::AtomicSave(rtl::SafeFilePath(dove, nomeCollegamento + ".desktop"),
                        TestoCollegamento(destinazione, nomeCollegamento));
    } catch (const std::exception&) {
        // Any failure, whether finding the desktop or saving the file, ends here as a keyed error
        // message, and nothing reaches the caller.
        support::MessaggioErroreChiave("MsgErr.CantCreateShortcut", "Could not create shortcut");
    }
}

} // namespace services
