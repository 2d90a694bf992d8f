// Companies and their folders: short name check, table sharing copies, the
// message of a renamed company's failed folder copy.
#include "masterdata/Ditte.h"

#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/Paths.h"

namespace masterdata {
namespace {

// Passed to CreaCopiaBackup as the number of backups to keep.
const int MassimoBackup = 10;
const char* const EstensioneTabella = ".DAT";

// A failure is shown in an error box with the helper's reason and is not returned or thrown, so
// the save continues.
void Copia(const std::string& sorgente, const std::string& destinazione, const std::string& cartellaBackup)
{
    std::string motivo;
    if (!support::CreaCopiaBackup(sorgente, destinazione, false, cartellaBackup, MassimoBackup, &motivo))
        support::MessaggioErrore("Si è verificato un errore durante la copia del file '" + destinazione + "'.\n" +
                                 motivo);
}

} // namespace

const std::vector<std::string>& TabelleDitta()
{
    static const std::vector<std::string> tabelle = {"Articoli",    "Clienti",  "Appunti",   "Contributi", "AliquoteIva",
                                                     "UnitaMisura", "Commenti", "Diciture", "Formati"};
    return tabelle;
}

std::string ControllaDenominazioneBreve(const std::string& nome)
{
    // The characters a Windows file name refuses get the message the users
    // know; whatever else cannot name a folder here ("..", a vertical bar, a
    // control character) gets the path check's own message.
    const int posizione = support::PosizioneCarattereNonValido(nome);
    // The position is read as one-based, with 0 meaning none found. A "|" at that position goes to
    // FileNameError instead of the file-name message.
    if (posizione > 0 && nome[posizione - 1] != '|')
        return std::string("Il campo 'Denominazione Breve' contine dei caratteri non validi (\\/:*?") + '"' + "<>)";
    // Gives "" when the name can name a folder.
    return rtl::FileNameError(nome);
}

void DuplicaTabellaDitta(const CondivisioneTabella& c)
{
    // Both folders end with "/", so plain concatenation gives for example the shared folder +
    // "Clienti.DAT".
    const std::string condiviso = c.cartellaCondivisa + c.tabella + EstensioneTabella;
    const std::string proprio = c.cartellaDitta + c.tabella + EstensioneTabella;
    // A table newly kept apart: the box is ticked on a new company, or on an unchanged name whose
    // stored flag was off. The shared file is offered for copying into the company folder. This
    // branch returns whatever the answer.
    if (c.propria && (c.aggiunta || (c.nomeInvariato && !c.propriaMemorizzata))) {
        if (support::MessaggioDomandaTitolo("Si desidera duplicare la tabella '" + c.tabella + "' condivisa?",
                                            "Duplicare tabella?") == support::IDYES)
            Copia(condiviso, proprio, c.cartellaCondivisa);
        return;
    }
    // The reverse offer is made only for a table being shared again. The box must now be off on an
    // existing company whose stored flag was on, and whose own file exists.
    if (c.propria || c.aggiunta || !c.propriaMemorizzata || !rtl::FileExists(proprio))
        return;
    if (support::MessaggioDomandaTitolo("Si desidera che la tabella '" + c.tabella +
                                            "' corrente diventi la nuova tabella condivisa?",
                                        "Duplicare tabella?") != support::IDYES)
        return;
    // The overwrite question uses these flags with its second button as the default.
    const int siNoEsclamazione = 52 | support::MB_DEFBUTTON2;
    // When no shared file exists yet, the copy goes ahead without the overwrite question.
    if (rtl::FileExists(condiviso) &&
        support::MostraMessaggio("Questa operazione sovrascriverà la tabella condivisa esistente (" + c.tabella +
                                     "). Si desidera continuare?",
                                 "Conferma sovrascrittura", siNoEsclamazione) != support::IDYES)
        return;
    // In both directions the backups go to the folder of the file being copied from.
    Copia(proprio, condiviso, c.cartellaDitta);
}

std::string MessaggioErroreCopiaDitta(int falliti)
{
    // With 3 failures the message ends "(3)".
    return "Si è verificato un errore durante la copia dei file azienda (" + std::to_string(falliti) + ")";
}

} // namespace masterdata
