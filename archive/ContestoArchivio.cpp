// The shared state of the archive service's parts: where the current company's
// files are, and its lock.
#include "archive/ContestoArchivio.h"

#include "archive/NomiTipologia.h"
#include "Support/Configurazioni.h"
#include "data/DataModule.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <cstdio>
#include <sys/stat.h>

namespace archive {

// Pads the year to at least four digits, so 987 gives "0987" and 2024 gives "2024"; the 16-byte
// buffer holds any int.
std::string Anno4(int anno)
{
    char testo[16];
    std::snprintf(testo, sizeof testo, "%04d", anno);
    return testo;
}

std::string ContestoArchivio::DittaCorrente() const
{
    const memtable::TnuvMemTable& ditte = dc.TabellaDitta;
    // No company open means the table is closed or empty, and then the short name is the empty
    // string.
    return ditte.Active() && !ditte.IsEmpty() ? ditte.FieldByName("DenominazioneBreve")->AsString() : std::string();
}

std::string ContestoArchivio::CodiceArchivio() const
{
    const std::string codice = CodiceTipologiaDaNome(archivio);
    // Keeps the type code up to its first dot, so "FT.x" gives "FT"; a code with no dot is kept
    // whole.
    return codice.substr(0, codice.find('.'));
}

std::string ContestoArchivio::CartellaDitta() const
{
    CartellaTrovata& t = cartellaTrovata;
    const std::string ditta = DittaCorrente(), dati = support::CartellaCondivisaCorrente();
    // Under a hold by that path, the folder is the one the hold found.
    if (!t.percorso.empty() && t.ditta == ditta && t.dati == dati && os::BloccoCartella::TenutaDalPercorso(t.percorso))
        return t.percorso;
    struct stat stato {};
    // The kept path is found again when the company or shared data folder changed, or when stat
    // shows it is no longer a directory.
    if (t.percorso.empty() || t.ditta != ditta || t.dati != dati || ::stat(t.percorso.c_str(), &stato) != 0 ||
        !S_ISDIR(stato.st_mode))
        t = {ditta, dati, dc.CartellaTabelle(false, "Data")};
    return t.percorso;
}

std::string ContestoArchivio::Relativo(const std::string& percorso) const
{
    const std::string ditta = CartellaDitta();
    // A purely textual prefix test: the result is what follows the folder's path, as
    // PercorsoElenco builds names by plain concatenation.
    if (percorso.compare(0, ditta.size(), ditta) != 0)
        throw rtl::Exception("Il file \"" + percorso + "\" non è nella cartella della ditta.");
    return percorso.substr(ditta.size());
}

std::string ContestoArchivio::PercorsoElenco(int anno, const std::string& codice) const
{
    // Year 2024 and code "FT" give the company folder + "FT2024.DAT", passed through
    // rtl::ResolvePathCase.
    return rtl::ResolvePathCase(CartellaDitta() + codice + Anno4(anno) + ".DAT");
}

std::string ContestoArchivio::PercorsoElenco(int anno) const
{
    return PercorsoElenco(anno, CodiceArchivio());
}

BloccoDitta ContestoArchivio::Blocca(UsoDitta uso) const
{
    const std::string cartella = CartellaDitta();
    // The folder is found once, so the lock and the admission test use the same path; an admission
    // noted for another folder does not count here.
    return BloccoDitta(cartella, DittaCorrente(), attesa, uso, ripristinoAmmesso == cartella);
}

void ContestoArchivio::Passo(const std::string& nome) const
{
    // With no hook set, a step does nothing.
    if (onPasso)
        onPasso(nome);
}

} // namespace archive
