// The CSV interface editor's logic and its try-out.
#include "printing/EditorInterfacciaCSV.h"

#include "printing/ImportCSV.h"

#include "Support/FileHelpers.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <filesystem>

namespace printing {

// Example with ',': " a , ,b, " is trimmed to "a , ,b," and gives "a", "", "b". The final
// separator adds no field, and an empty or blank line gives no fields.
std::vector<std::string> EstraiCampi(std::string_view riga, char separatore)
{
    std::vector<std::string> campi;
    const std::string_view testo = rtl::Trim(riga);
    std::size_t inizio = 0;
    for (std::size_t i = 0; i < testo.size(); ++i)
        if (testo[i] == separatore) {
            campi.emplace_back(rtl::Trim(testo.substr(inizio, i - inizio)));
            inizio = i + 1;
        }
    if (inizio < testo.size()) campi.emplace_back(rtl::Trim(testo.substr(inizio)));
    return campi;
}

// Resizes to MassimoColonne as well as clearing, so the indexing in the other methods stays in
// range.
void EditorInterfacciaCSV::AzzeraCollegamenti() { collegamenti_.assign(MassimoColonne, -1); }

void EditorInterfacciaCSV::CaricaEsempio(const std::string& file)
{
    rtl::TStringList righe;
    righe.LoadFromFile(file);
    // Cleared before any check, so each failure below leaves no connection.
    AzzeraCollegamenti();
    // An empty file keeps the previous columns.
    if (righe.Count() == 0) return;
    int prima = 0;
    while (prima < righe.Count() && rtl::Trim(righe[prima]).empty()) ++prima;
    // When every line is blank, the index in the message equals the line count.
    if (prima == righe.Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(prima) + ")");
    std::vector<std::string> colonne = EstraiCampi(righe[prima], separatore_);
    if (static_cast<int>(colonne.size()) > MassimoColonne)
        throw rtl::Exception("Il file CSV d'esempio ha " + std::to_string(colonne.size()) +
                             " colonne: se ne possono collegare al massimo " + std::to_string(MassimoColonne) + ".");
    // Columns are replaced only after the count check has passed.
    colonne_ = std::move(colonne);
}

int EditorInterfacciaCSV::Collegamento(int colonna) const
{
    // The bound is MassimoColonne, not the column count, so a column past the sample gives its
    // stored value (-1 after a reset).
    return colonna >= 0 && colonna < MassimoColonne ? collegamenti_[colonna] : -1;
}

void EditorInterfacciaCSV::Collega(int colonna, int campo)
{
    // Checked against the loaded columns and the table fields, so a connection never points past
    // either list.
    if (colonna < 0 || colonna >= static_cast<int>(colonne_.size())) return;
    if (campo < 0 || campo >= static_cast<int>(campiTabella_.size())) return;
    collegamenti_[colonna] = campo;
}

int EditorInterfacciaCSV::CollegaAutomaticamente()
{
    int trovate = 0;
    // colonne_ never exceeds MassimoColonne (CaricaEsempio refuses more), so `collegamenti_[c]`
    // stays in range.
    for (std::size_t c = 0; c < colonne_.size(); ++c)
        for (std::size_t f = 0; f < campiTabella_.size(); ++f)
            if (rtl::UpperCase(colonne_[c]) == rtl::UpperCase(campiTabella_[f])) {
                collegamenti_[c] = static_cast<int>(f);
                ++trovate;
                // Stops at the first matching field, so with duplicate names the earliest field
                // wins.
                break;
            }
    return trovate;
}

DatiInterfacciaCSV EditorInterfacciaCSV::Dati(const std::string& delimitatore, const std::string& formatoData,
                                              int righeIntestazione, const std::string& vero,
                                              const std::string& falso) const
{
    DatiInterfacciaCSV d;
    d.Separatore = separatore_;
    d.Delimitatore = delimitatore;
    d.FormatoData = formatoData;
    d.RigheIntestazione = righeIntestazione;
    d.StringaVero = vero;
    d.StringaFalso = falso;
    for (std::size_t c = 0; c < colonne_.size(); ++c) {
        // One entry per sample column, in column order; an unconnected column gives an empty field
        // name.
        const int campo = collegamenti_[c];
        d.Collegamenti.push_back(campo >= 0 ? campiTabella_[campo] : std::string());
    }
    return d;
}

int ProvaInterfacciaCSV(const DatiInterfacciaCSV& dati, db::TDataSet& destinazione,
                        memtable::TnuvMemTable& tabellaTest, const std::string& fileEsempio, ImportCSV& importazione)
{
    const std::string interfaccia = support::CartellaDatiApplicazione() + "testintf.hdr";
    ScriviInterfacciaCSV(interfaccia, dati);
    // The guard removes the interface file when the function leaves, including by an exception
    // from the table setup or the import. Removal errors are ignored.
    struct Rimuovi {
        // The reference stays valid because `interfaccia` is declared before the guard and
        // outlives it.
        const std::string& file;
        ~Rimuovi()
        {
            std::error_code ignorato;
            std::filesystem::remove(file, ignorato);
        }
    } rimuovi{interfaccia};

    // The scratch table is closed before its definitions change. The target's definitions are
    // filled first, then copied, and CreateTable leaves the table empty.
    tabellaTest.Close();
    destinazione.InitFieldDefs();
    tabellaTest.FieldDefs().Assign(destinazione.FieldDefs());
    tabellaTest.CreateTable();
    tabellaTest.Open();
    return importazione.Importa(tabellaTest, interfaccia, fileEsempio, false);
}

} // namespace printing
