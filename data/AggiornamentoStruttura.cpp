// Upgrading the structure of stored table files and of the two entries of
// document files (see AggiornamentoStruttura.h).
#include "data/AggiornamentoStruttura.h"

#include "data/ErroreLetturaTabella.h"
#include "data/SupportDB.h"

#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/OwnedLists.h"
#include "Support/ZipFiles.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <cstdio>
#include <memory>

namespace data {
namespace {

// Each table written here goes through AtomicSave with the caller's format, for rewritten files
// and for the emptied samples alike.
void SalvaSuFile(memtable::TnuvMemTable& tabella, const std::string& percorso,
                 memtable::TnuvStreamFormatSteps& formato)
{
    rtl::AtomicSave(percorso, [&](rtl::TStream& s) { tabella.SaveToStreamViaFormat(s, &formato); });
}

// The definition of that name in the data set's structure, or null.
const db::TFieldDef* Definizione(const db::TDataSet& ds, const std::string& nome)
{
    // IndexOf gives a negative index for a name the structure lacks, which becomes null.
    const int i = ds.FieldDefs().IndexOf(nome);
    return i < 0 ? nullptr : &ds.FieldDefs()[i];
}

// Whether a stored file of the table may declare a field of that name: one of
// the table's, or one the user added.
bool CampoNoto(const db::TDataSet& tabella, const std::string& nome)
{
    // A user-defined name must be longer than the prefix, so "CstPn_Note" is accepted but "CstPn_"
    // alone is not.
    const std::string utente = "CstPn_";
    return tabella.FieldDefs().IndexOf(nome) >= 0 || (nome.size() > utente.size() && nome.rfind(utente, 0) == 0);
}

} // namespace

void VerificaCampiNoti(const db::TDataSet& memorizzata, const db::TDataSet& tabella, const std::string& percorso)
{
    // The stored file's declared fields are walked, not the table's, so a field the file lacks
    // never raises here; CampoSconosciuto is called for each unknown name.
    for (int i = 0; i < memorizzata.FieldDefs().Count(); ++i)
        if (!CampoNoto(tabella, memorizzata.FieldDefs()[i].Name()))
            CampoSconosciuto(percorso);
}

int IntegraCampiVecchi(const db::TDataSet& vecchia, memtable::TnuvMemTable& tabella)
{
    int aggiunti = 0;
    for (int i = 0; i < vecchia.FieldDefs().Count(); ++i) {
        const db::TFieldDef& d = vecchia.FieldDefs()[i];
        // A field the table already has is skipped, so the table's own type and size win; a stored
        // field of another size shows up through StrutturaDiversa instead.
        if (tabella.FieldDefs().IndexOf(d.Name()) >= 0)
            continue;
        try {
            tabella.FieldDefs().Add(d.Name(), d.DataType(), d.Size(), d.Required());
            ++aggiunti;
        } catch (const std::exception& e) {
            support::GestisciEccezione("", e, "IntegraCampiVecchi", __LINE__, "SupportDB", 1);
        }
    }
    return aggiunti;
}

bool StrutturaDiversa(const db::TDataSet& memorizzata, const db::TDataSet& tabella)
{
    // Only the table's fields are compared; extra fields in the stored file do not count here and
    // are caught by the added-field count of AggiornaStrutturaFile.
    for (int i = 0; i < tabella.FieldDefs().Count(); ++i) {
        const db::TFieldDef& d = tabella.FieldDefs()[i];
        const db::TFieldDef* v = Definizione(memorizzata, d.Name());
        if (!v || v->DataType() != d.DataType() || v->Size() != d.Size())
            return true;
    }
    return false;
}

bool AggiornaStrutturaFile(memtable::TnuvMemTable& tabella, const std::string& percorso,
                           memtable::TnuvStreamFormatSteps& formato)
{
    // A missing file leaves the table untouched, structure and rows alike.
    if (!rtl::FileExists(percorso))
        return false;
    memtable::TnuvMemTable vecchia;
    LeggiFileTabella(vecchia, percorso, formato);
    // Before the table takes any field of the file.
    VerificaCampiNoti(vecchia, tabella, percorso);

    // The table is closed before its definitions change; CreateTable rebuilds it empty with the
    // widened structure, and it is opened if that left it closed.
    tabella.Close();
    const int aggiunti = IntegraCampiVecchi(vecchia, tabella);
    tabella.CreateTable();
    if (!tabella.Active())
        tabella.Open();

    // The added count only covers this call: if an earlier file already widened the table with
    // "CstPn_X", a later file holding the same fields at the same types gives 0 and is not
    // rewritten.
    if (aggiunti == 0 && !StrutturaDiversa(vecchia, tabella))
        return false;
    // Rows are copied by field name into the widened table, then written over the same path.
    CopiaTabellaPerNome(vecchia, tabella);
    SalvaSuFile(tabella, percorso, formato);
    return true;
}

void AggiornaStrutturaFiles(const std::string& modello, memtable::TnuvMemTable& tabella,
                            memtable::TnuvStreamFormatSteps& formato)
{
    std::unique_ptr<rtl::TStringList> files(support::ElencoFiles(modello));
    for (int i = 0; i < files->Count(); ++i)
        AggiornaStrutturaFile(tabella, files->Strings(i), formato);
}

int ConvertiArchiviZip(const std::string& modello, const std::string& cartellaLavoro,
                       const std::vector<VoceArchivio>& voci, memtable::TnuvStreamFormatSteps& formato,
                       const std::string& cartellaCampioni, rtl::TStringList& errori)
{
    rtl::TStringList elenco;
    for (const VoceArchivio& v : voci)
        elenco.Add(v.first);
    // Archives come in the order ElencoFiles gives; n below counts positions in that list.
    std::unique_ptr<rtl::TStringList> archivi(support::ElencoFiles(modello));
    // What was extracted goes whether the document was packed again or not,
    // so that the work folder is left empty.
    const auto rimuoviEstratti = [&] {
        for (const VoceArchivio& v : voci)
            std::remove(v.first.c_str());
    };
    int contati = 0;
    for (int n = 0; n < archivi->Count(); ++n) {
        const std::string& archivio = archivi->Strings(n);
        support::CreaCartella(cartellaLavoro);
        // Entries an archive lacks may have been left behind by a partial extraction, so the work
        // folder is cleared here too.
        if (!support::EstraiFiles(archivio, elenco, cartellaLavoro, false)) {
            errori.Add("Impossibile aprire il file '" + archivio + "'.");
            rimuoviEstratti();
            continue;
        }
        bool cambiato = false;
        try {
            for (const VoceArchivio& v : voci) {
                if (!AggiornaStrutturaFile(*v.second, v.first, formato))
                    continue;
                cambiato = true;
                // The sample is taken only from the archive at position 0; if that one fails to
                // extract, no later archive supplies it.
                if (n != 0 || cartellaCampioni.empty())
                    continue;
                const std::string cartella =
                    support::CreaCartella(rtl::IncludeTrailingPathDelimiter(cartellaCampioni));
                // The entry was already packed back only after this loop, from the file on disk,
                // so emptying the table here loses nothing; the sample holds the structure with no
                // rows.
                v.second->EmptyTable();
                SalvaSuFile(*v.second, cartella + rtl::ExtractFileName(v.first), formato);
            }
        } catch (const std::exception& e) {
            // A damaged entry: the document stays as it is, the others go on.
            errori.Add("Impossibile aggiornare il file '" + archivio + "': " + e.what());
            rimuoviEstratti();
            continue;
        }
        // A document already of the current structure is left as it is.
        if (cambiato && !support::ComprimiFiles(archivio, elenco, cartellaLavoro, true, false))
            errori.Add("Impossibile chiudere il file '" + archivio + "'.");
        rimuoviEstratti();
        // Archives left unchanged, and those that failed to pack again, are still counted; only
        // unpack failures and damaged entries are not.
        ++contati;
    }
    return contati;
}

std::string FileErroriImportazione()
{
    return support::CartellaDatiUtente("logs") + "import.err";
}

void SalvaErroriImportazione(const rtl::TStringList& errori)
{
    // Text() joins the lines, so a run with no failures writes an empty file over the previous
    // list.
    rtl::AtomicSave(FileErroriImportazione(), errori.Text());
}

} // namespace data
