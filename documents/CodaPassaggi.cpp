// The queue of hand-offs on disk (see CodaPassaggi.h).
#include "documents/CodaPassaggi.h"

#include "Support/FileHelpers.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace documents {
namespace {

// A stored name is key + state + extension, such as "<key>.attesa.passaggio". The state part
// changes from Attesa to InCorso when the hand-off is taken.
const std::string Estensione = ".passaggio";
const std::string Attesa = ".attesa";
const std::string InCorso = ".incorso";

std::string LeggiTutto(const std::string& percorso)
{
    rtl::TFileStream file(percorso, rtl::fmOpenRead);
    std::string byte(std::size_t(file.Size()), '\0');
    file.ReadBuffer(byte.data(), std::int64_t(byte.size()));
    return byte;
}

// A key that orders the hand-offs as they came: the time, then this process
// and a count within it.
std::string NuovaChiave()
{
    static std::atomic<unsigned> contatore{0};
    const auto adesso = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    char chiave[64];
    // The time is zero-padded to 20 digits so that names sort by time as plain text. The pid and
    // the counter keep apart two hand-offs made in the same nanosecond.
    std::snprintf(chiave, sizeof chiave, "%020lld-%d-%u", static_cast<long long>(adesso.count()), int(::getpid()),
                  contatore++);
    return chiave;
}

// The rename made durable: the folder flushed. False when nothing is at the
// first name (another program renamed it first).
bool RinominaStabile(const std::string& cartella, const std::string& da, const std::string& a)
{
    if (std::rename((cartella + da).c_str(), (cartella + a).c_str()) != 0) {
        if (errno == ENOENT) return false;
        throw rtl::EWriteError("Impossibile rinominare il file \"" + cartella + da +
                               "\": " + rtl::FileErrorText(cartella + da, errno));
    }
    if (!rtl::FlushFolder(cartella))
        throw rtl::EWriteError("Impossibile scrivere la cartella \"" + cartella +
                               "\": " + rtl::FileErrorText(cartella, errno));
    return true;
}

} // namespace

CodaPassaggi::CodaPassaggi(std::string cartella) : cartella_(support::CreaCartella(std::move(cartella))) {}

std::string CodaPassaggi::Accoda(const std::string& testo, const std::vector<std::string>& file)
{
    rtl::TStringStream stream;
    rtl::TWriter scrittore(stream, rtl::FilerMinBufferSize);
    // Layout: signature, text, file count, then for each file its path, a present flag and its
    // bytes. Leggi reads the same fields in the same order, so the two must change together.
    scrittore.WriteSignature();
    scrittore.WriteString(testo);
    scrittore.WriteInteger(std::int32_t(file.size()));
    for (const std::string& percorso : file) {
        std::string byte;
        bool presente = false;
        try {
            // A file that cannot be read is still listed, with presente false and no bytes, so one
            // unreadable file does not stop the hand-off.
            byte = LeggiTutto(percorso);
            presente = true;
        } catch (const rtl::Exception&) {
            // Its store tells what keeps it from the file.
        }
        scrittore.WriteString(percorso);
        scrittore.WriteBoolean(presente);
        scrittore.WriteString(byte);
    }
    scrittore.FlushBuffer();
    // The returned name ends in ".attesa.passaggio", which is the part Prendi cuts off to build
    // the InCorso name.
    const std::string nome = NuovaChiave() + Attesa + Estensione;
    rtl::AtomicSave(cartella_ + nome, stream.DataString());
    return nome;
}

std::vector<std::string> CodaPassaggi::Elenco(const std::string& stato) const
{
    std::vector<std::string> nomi;
    std::error_code errore;
    // With the error_code overload, a folder that cannot be read gives an empty list instead of
    // raising.
    for (const auto& voce : std::filesystem::directory_iterator(cartella_, errore)) {
        const std::string nome = voce.path().filename().string();
        // A name is kept when it is longer than state plus extension, does not start with a dot,
        // and ends in the state followed by the extension. For example, "k.attesa.passaggio"
        // matches Attesa but not InCorso.
        if (nome.size() > stato.size() + Estensione.size() && nome[0] != '.' &&
            nome.compare(nome.size() - Estensione.size(), Estensione.size(), Estensione) == 0 &&
            nome.compare(nome.size() - Estensione.size() - stato.size(), stato.size(), stato) == 0)
            nomi.push_back(nome);
    }
    // The names are sorted by key, so the oldest hand-off comes first.
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

std::vector<std::string> CodaPassaggi::InAttesa() const
{
    return Elenco(Attesa);
}

std::vector<std::string> CodaPassaggi::Interrotti() const
{
    return Elenco(InCorso);
}

std::optional<Passaggio> CodaPassaggi::Prendi(const std::string& nome)
{
    // nome must be a waiting name: the key is what is left once ".attesa.passaggio" is cut off.
    const std::string chiave = nome.substr(0, nome.size() - Attesa.size() - Estensione.size());
    const std::string preso = chiave + InCorso + Estensione;
    // The rename is the claim: when two takers try the same name, only one rename finds the file
    // and the other caller gets nullopt.
    if (!RinominaStabile(cartella_, nome, preso)) return std::nullopt;
    return Leggi(preso);
}

Passaggio CodaPassaggi::Leggi(const std::string& nome) const
{
    rtl::TStringStream stream(LeggiTutto(cartella_ + nome));
    rtl::TReader lettore(stream, rtl::FilerMinBufferSize);
    Passaggio p{nome, {}, {}};
    lettore.ReadSignature();
    p.testo = lettore.ReadString();
    for (std::int32_t i = 0, n = lettore.ReadInteger(); i < n; ++i) {
        FilePassato f;
        f.percorso = lettore.ReadString();
        f.presente = lettore.ReadBoolean();
        f.byte = lettore.ReadString();
        p.file.push_back(std::move(f));
    }
    return p;
}

// A name that is already gone is ignored. The folder is flushed only after a removal that
// succeeded.
void CodaPassaggi::Togli(const std::string& nome)
{
    // Gone for good: a hand-off stored is not asked about again after a power cut.
    if (std::remove((cartella_ + nome).c_str()) == 0) rtl::FlushFolder(cartella_);
}

} // namespace documents
