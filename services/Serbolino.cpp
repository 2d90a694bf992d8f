// The backup library binding and the backup dates.
#include "services/Serbolino.h"

#include "services/InterfacciaSerbolino.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "platform/rtl/StringList.h"

#include <cmath>

namespace services {

namespace {
// The settings section that holds every backup date and interval read or written below.
const char* const Sezione = "Backup";

// Whole days between the date and today, both without their time.
long GiorniDa(rtl::TDateTime data)
{
    // Floor drops the date's time and DateOf drops today's; the absolute difference is rounded to
    // whole days, so with today at 45000 and the date at 44990.7 the answer is 10, and a future
    // date counts the same way.
    return std::lround(std::fabs(double(rtl::DateOf(rtl::Date())) - std::floor(double(data))));
}
} // namespace

// With the masks *.tmp and a"b the text is "*.tmp","a""b", with the trailing comma kept; an empty
// list gives an empty text.
std::string TestoEsclusioni(const rtl::TStringList& esclusioni)
{
    std::string testo;
    for (int i = 0; i < esclusioni.Count(); ++i) {
        testo += '"';
        for (char c : esclusioni[i]) {
            if (c == '"') testo += '"';
            testo += c;
        }
        testo += "\",";
    }
    return testo;
}

TSerbolino::TSerbolino(const std::string& prodotto, const std::string& cartellaLibrerie,
                       const std::string& cartellaDocumenti, const std::string& cartellaDati,
                       const std::string& prodotto2, const std::string& estensione, const rtl::TStringList& esclusioni)
{
    // A failed load leaves the object unloaded, and every method then returns at once; a missing
    // _InitBackup leaves the library loaded but not initialised.
    if (!libreria_.Load(cartellaLibrerie + "Serbolino.so")) return;
    if (auto init = libreria_.Proc<TInitBackup>("_InitBackup"))
        init(prodotto.c_str(), cartellaLibrerie.c_str(), cartellaDocumenti.c_str(), cartellaDati.c_str(),
             prodotto2.c_str(), estensione.c_str(), TestoEsclusioni(esclusioni).c_str());
}

TSerbolino::~TSerbolino()
{
    if (!libreria_.Loaded()) return;
    // _DeinitBackup runs before the library is unloaded, while its code is still mapped.
    if (auto deinit = libreria_.Proc<TDeinitBackup>("_DeinitBackup")) deinit();
    libreria_.Unload();
}

void TSerbolino::AddPath(const std::string& percorso)
{
    if (!libreria_.Loaded()) return;
    if (auto f = libreria_.Proc<TAddPath>("_AddPath")) f(percorso.c_str());
}

void TSerbolino::ShowModal()
{
    if (!libreria_.Loaded()) return;
    if (auto f = libreria_.Proc<TShowModal>("_ShowModal")) f();
}

bool TSerbolino::ComprimiBackup(support::TConfigurazione* configurazione, const std::string& archivio, bool flag)
{
    if (!libreria_.Loaded()) return false;
    auto f = libreria_.Proc<TComprimiBackup>("_ComprimiBackup");
    // A missing export or a zero answer is a failure, and then no date is written.
    if (!f || f(archivio.c_str(), flag ? 1 : 0) == 0) return false;
    // Now carries the time too; GiorniDa drops it when the date is compared.
    if (configurazione) ScriviUltimoBackup(*configurazione, rtl::Now());
    return true;
}

bool TSerbolino::EstraiBackup(const std::string& archivio, bool flag)
{
    if (!libreria_.Loaded()) return false;
    auto f = libreria_.Proc<TEstraiBackup>("_EstraiBackup");
    return f && f(archivio.c_str(), flag ? 1 : 0) != 0;
}

std::string TSerbolino::GetBackupPath()
{
    if (!libreria_.Loaded()) return {};
    auto f = libreria_.Proc<TGetBackupPath>("_GetBackupPath");
    if (!f) return {};
    // The buffer starts zeroed and its last byte is forced to zero after the call, so the text
    // always ends inside it even when the library fills it; the length it reports is not used.
    char buffer[LunghezzaPercorsoBackup] = {};
    int lunghezza = 0;
    f(buffer, &lunghezza);
    buffer[LunghezzaPercorsoBackup - 1] = '\0';
    return buffer;
}

void ScriviUltimoBackup(support::TConfigurazione& configurazione, rtl::TDateTime data)
{
    configurazione.WriteDate(Sezione, "UltimoBackup", data);
}

rtl::TDateTime LeggiUltimoBackup(const support::TConfigurazione& configurazione)
{
    return configurazione.ReadDate(Sezione, "UltimoBackup", rtl::TDateTime(0));
}

bool BackupScaduto(const support::TConfigurazione& configurazione)
{
    const int giorni = configurazione.ReadInteger(Sezione, "BackupAutomatico", 0);
    // With BackupAutomatico 7, a last backup 8 days ago is due and one 7 days ago is not; 0 or
    // less turns the check off.
    return giorni > 0 && GiorniDa(LeggiUltimoBackup(configurazione)) > giorni;
}

bool BackupBackgroundScaduto(const support::TConfigurazione& configurazione)
{
    // Unlike BackupScaduto this reads its own date key and defaults to 7 days when the setting is
    // absent.
    const int giorni = configurazione.ReadInteger(Sezione, "BackupBackground", 7);
    if (giorni <= 0) return false;
    const rtl::TDateTime ultimo = configurazione.ReadDate(Sezione, "UltimoBackupBackground", rtl::TDateTime(0));
    return giorni < GiorniDa(ultimo);
}

std::string PercorsoBackupBackground(rtl::TDateTime oggi)
{
    return support::SottocartellaUtente("BkgBackups") + "Bkg_" + support::DataPerNomeFile(oggi, true) + ".bkp";
}

} // namespace services
