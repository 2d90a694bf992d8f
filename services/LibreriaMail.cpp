// The mail library's handle, its load and release, and the send record.
#include "services/LibreriaMail.h"

#include "Support/FileHelpers.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <vector>

namespace services {

namespace {

// The handle is loaded and released on the GUI thread and used by the one
// sending thread; the lock keeps a release from meeting a load.
std::mutex& Blocco()
{
    // A function-local static is built on its first call, so the lock exists before any other
    // static code can use it.
    static std::mutex blocco;
    return blocco;
}

rtl::DynamicLibrary& Libreria()
{
    static rtl::DynamicLibrary libreria;
    return libreria;
}

std::string& PercorsoImpostato()
{
    static std::string percorso;
    return percorso;
}

// Counts the sends at work, raised and lowered by TInvioInCorso; ScaricaLibreriaMail unloads the
// library only while it reads zero.
std::atomic<int> inviInCorso{0};

// Gives the text after the last '/', or the whole text when there is none: "doc/fattura.pdf" gives
// "fattura.pdf".
std::string NomeFile(const std::string& percorso)
{
    const auto barra = percorso.find_last_of('/');
    return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
}

} // namespace

// Blanks and tabs are dropped and letters lowered first. Up to five digits are read as a number,
// so stoi cannot overflow: " 587 " gives 587, "99999" gives -1. A service name such as "SMTPS"
// gives 465. Anything else, the empty text included, gives -1.
int PortaDaImpostazione(const std::string& porta)
{
    std::string p;
    for (char c : porta)
        if (c != ' ' && c != '\t')
            p += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!p.empty() && p.size() <= 5 && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int numero = std::stoi(p);
        return numero >= 1 && numero <= 65535 ? numero : -1;
    }
    if (p == "smtp")
        return 25;
    if (p == "submission")
        return 587;
    if (p == "smtps" || p == "submissions")
        return 465;
    return -1;
}

std::string PercorsoLibreriaMail()
{
    std::lock_guard guardia(Blocco());
    return PercorsoImpostato().empty() ? support::CartellaApplicazione("libs") + "Postino.so" : PercorsoImpostato();
}

void ImpostaPercorsoLibreriaMail(const std::string& percorso)
{
    std::lock_guard guardia(Blocco());
    PercorsoImpostato() = percorso;
}

void CaricaLibreriaMail()
{
    // The path is read before the lock is taken, because PercorsoLibreriaMail takes the same
    // non-recursive mutex itself.
    const std::string percorso = PercorsoLibreriaMail();
    std::lock_guard guardia(Blocco());
    if (!Libreria().Loaded())
        Libreria().Load(percorso);
}

bool LibreriaMailCaricata()
{
    std::lock_guard guardia(Blocco());
    return Libreria().Loaded();
}

void ScaricaLibreriaMail()
{
    std::lock_guard guardia(Blocco());
    if (inviInCorso == 0)
        Libreria().Unload();
}

bool InvioMailInCorso()
{
    return inviInCorso > 0;
}

TInvioInCorso::TInvioInCorso()
{
    ++inviInCorso;
}

TInvioInCorso::~TInvioInCorso()
{
    --inviInCorso;
}

std::string InviaMailDll(const DatiInvioMail& dati, const std::string& percorsoEml, const rtl::TStringList* allegati,
                         const CallbackMail& callback)
{
    // The send counts from before the load until this function returns, so the library cannot be
    // unloaded while sendMail runs.
    TInvioInCorso inCorso;
    CaricaLibreriaMail();
    TSendMailDll sendMail = nullptr;
    {
        std::lock_guard guardia(Blocco());
        if (!Libreria().Loaded())
            return "Dll handle is NULL";
        if (dati.Password.empty())
            return "Non è stata definita alcuna password.";
        sendMail = Libreria().Proc<TSendMailDll>(NomeEsportazioneSendMail);
        if (!sendMail) {
            // A library that lacks the export is released, so that a later send loads it again
            // from the path set then.
            Libreria().Unload();
            return "DoSendMail is NULL";
        }
    }

    // These vectors own the texts that voci points into. They are filled whole before voci takes
    // c_str, since a later push_back could move them.
    std::vector<std::string> percorsi, nomi;
    if (allegati)
        for (int i = 0; i < allegati->Count(); ++i) {
            percorsi.push_back(allegati->Strings(i));
            nomi.push_back(NomeFile(allegati->Strings(i)));
        }
    std::vector<StructAllegato> voci;
    for (std::size_t i = 0; i < percorsi.size(); ++i)
        voci.push_back({percorsi[i].c_str(), "", nomi[i].c_str()});

    StructSendMail record{};
    record.Server = dati.Server.c_str();
    record.FileEml = percorsoEml.c_str();
    record.Utente = dati.Utente.c_str();
    record.Password = dati.Password.c_str();
    record.Porta = PortaDaImpostazione(dati.PortaSMTP);
    record.Timeout = 30;
    record.Allegati = voci.empty() ? nullptr : voci.data();
    record.NumeroAllegati = static_cast<std::int32_t>(voci.size());
    // The library takes writable char pointers, so it gets copies and dati's texts stay as they
    // were.
    std::string fidato = dati.CertificatoFidato;
    std::string presentato = dati.CertificatoPresentato;
    const char* errore = sendMail(record, fidato.data(), presentato.data(), callback.Verifica, callback.Avanzamento,
                                  callback.Timeout, callback.Contesto);
    // A null answer means success and is turned into the empty text.
    return errore ? errore : "";
}

} // namespace services
