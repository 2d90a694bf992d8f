// The table exports. The spreadsheet goes through the outside library, loaded
// for the one export and looked up export by export as the cells need them.
#include "printing/EsportaTabella.h"

#include "Support/FileHelpers.h"
#include "Support/UserDialogs.h"
#include "documents/EsportazioneDocumento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"
#include "printing/DataSetToHTML.h"
#include "printing/EsportazioneAnteprima.h"
#include "printing/ImportCSV.h"
#include "printing/PrintEngine.h"

#include <QPagedPaintDevice>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace printing {

namespace {

// Upper-cases byte by byte, ASCII letters only, so "html" becomes "HTML" for the comparisons in
// EsportaDataset.
std::string Maiuscolo(std::string testo)
{
    std::transform(testo.begin(), testo.end(), testo.begin(), [](unsigned char c) { return std::toupper(c); });
    return testo;
}

// The save dialog, opened the first time in the user's documents folder as
// every export's: the chosen name with the default extension when it has none,
// "" when cancelled.
std::string ChiediFile(const std::string& filtro, const std::string& estensione)
{
    // The default extension is passed with its leading dot.
    return support::UserDialogs::Current().SaveFileName("Salva con nome", documents::CartellaDocumentiUtente(),
                                                         filtro, "." + estensione);
}

// Why a file cannot be written, as far as its folder tells (": file o cartella
// inesistente."); "." when the folder takes it. The spreadsheet library
// answers only that it failed.
std::string MotivoDellaCartella(const std::string& percorso)
{
    // A bare file name has an empty folder, so the current directory is checked instead.
    const std::string cartella = rtl::ExtractFilePath(percorso);
    // Write and search rights on the folder are what creating a file needs. AT_EACCESS checks them
    // with the effective ids, and a folder that passes gives only the final ".".
    if (::faccessat(AT_FDCWD, cartella.empty() ? "." : cartella.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return ".";
    // errno is the one left by faccessat; the text describes the full path.
    return ": " + rtl::FileErrorText(percorso, errno) + ".";
}

// Function-local static, empty until ImpostaPercorsoQuadrello sets it.
std::string& PercorsoImpostato()
{
    static std::string percorso;
    return percorso;
}

// The library's exports, found when first needed.
class Quadrello {
public:
    // Loads the library on construction and throws when it cannot. The library lives only as long
    // as this object, one export in EsportaXls.
    Quadrello()
    {
        if (!libreria_.Load(PercorsoQuadrello()))
            throw rtl::Exception("Impossibile trovare la libreria di esportazione.\nLibreria 'Quadrello.dll' non trovata");
    }

    template <class Funzione>
    Funzione Trova(const char* nome)
    {
        // Exports are looked up with a leading underscore, e.g. "XlsInit" as "_XlsInit".
        auto f = libreria_.Proc<Funzione>(std::string("_") + nome);
        if (!f)
            throw rtl::Exception(std::string("Impossibile trovare la funzione di esportazione.\nFunzione '") + nome +
                                 "' non trovata");
        return f;
    }

private:
    rtl::DynamicLibrary libreria_;
};

using FnInit = int (*)(const char*);
using FnStringa = int (*)(int, int, const char*, const char*, int, const char*);
using FnIntero = int (*)(int, int, const char*, const char*, int, int);
using FnDoppio = int (*)(int, int, const char*, const char*, int, double);
using FnSalva = int (*)(const char*);
using FnFine = int (*)();

// Cell format for the heading row: the four borders plus shading. Data cells use the same borders
// without shading.
const char* const kFormatoIntestazione = "BorderLeft,BorderRight,BorderTop,BorderBottom,Shaded";
const char* const kFormatoDati = "BorderLeft,BorderRight,BorderTop,BorderBottom";

// The class library's default font.
TXlsFont FontPredefinito()
{
    TXlsFont f;
    f.Name = "MS Sans Serif";
    f.Size = 8;
    return f;
}

// A zero result from the library means the cell was refused; the message carries its row and
// column.
void VerificaCella(int esito, int riga, int colonna)
{
    if (!esito)
        throw rtl::EWriteError("Il foglio di calcolo non accetta la cella di riga " + std::to_string(riga) +
                               ", colonna " + std::to_string(colonna) + ": il file non è stato scritto.");
}

} // namespace

std::string PercorsoQuadrello()
{
    // A path set through ImpostaPercorsoQuadrello wins; otherwise it is the "libs" folder plus
    // "Quadrello.so".
    return PercorsoImpostato().empty() ? support::CartellaApplicazione("libs") + "Quadrello.so" : PercorsoImpostato();
}

void ImpostaPercorsoQuadrello(const std::string& percorso) { PercorsoImpostato() = percorso; }

// Each flag adds its word and a comma, e.g. the bold default font gives "MS Sans Serif,8,Bold,".
std::string DescrizioneFontXls(const TXlsFont& font)
{
    return font.Name + "," + std::to_string(font.Size) + "," + (font.Bold ? "Bold," : "") +
           (font.Italic ? "Italic," : "") + (font.Underline ? "Underline," : "");
}

std::string EsportaDataset(const TGrigliaStampa& griglia, const std::string& titolo, const std::string& tipo,
                           const SceltaStampante& sceltaStampante)
{
    const std::string genere = Maiuscolo(tipo);
    // Compared upper-case, so "printer" and "Printer" also print.
    if (genere == "PRINTER") {
        // Without a chooser, or when the chooser gives no device, nothing is printed and "" is
        // returned.
        std::unique_ptr<QPagedPaintDevice> stampante = sceltaStampante ? sceltaStampante(titolo) : nullptr;
        if (!stampante) return "";
        TPrintEngine engine;
        engine.PrintHeader(titolo);
        engine.PrintDBGrid(griglia, titolo);
        engine.OutputToPrinter(*stampante);
        // The printer path returns the word "PRINTER", not a file name.
        return "PRINTER";
    }
    // For tipo "rtf" the filter is "File rtf (*.rtf)|*.rtf;|Tutti i file (*.*)|*.*", with "rtf" as
    // the default extension.
    const std::string file =
        ChiediFile("File " + tipo + " (*." + tipo + ")|*." + tipo + ";|Tutti i file (*.*)|*.*", tipo);
    if (file.empty()) return "";
    TPrintEngine engine;
    engine.PrintHeader(titolo);
    engine.PrintDBGrid(griglia, titolo);
    engine.SetFileName(file);
    if (genere == "TXT") engine.OutputToText();
    else if (genere == "HTML") engine.OutputToHtml();
    else if (genere == "RTF") engine.OutputToRtf();
    else if (genere == "CSV") engine.OutputToCsv();
    return file;
}

std::string SalvaComeHtml(db::TDataSet& dataSet)
{
    const std::string file = ChiediFile("File HTML (*.html)|*.HTML;*.HTM;|Tutti i file (*.*)|*.*", "HTML");
    if (file.empty()) return "";
    TDataSetToHTML html;
    html.SetDataSet(&dataSet);
    html.SaveToFile(file);
    return file;
}

std::string SalvaComeXls(db::TDataSet& dataSet)
{
    const std::string file = ChiediFile("File Excel (*.xls)|*.XLS|Tutti i file (*.*)|*.*", "XLS");
    // Returns "" whether or not a file was written.
    if (!file.empty()) EsportaXls(dataSet, file);
    return "";
}

std::string SalvaComeCsvConInterfaccia(db::TDataSet& dataSet, const std::string& fileInterfaccia)
{
    const std::string file = ChiediFile("File CSV (*.csv)|*.CSV|Tutti i file (*.*)|*.*", "CSV");
    // A temporary ImportCSV writes the file through the given interface; SalvaComeCsv passes "".
    if (!file.empty()) ImportCSV().Esporta(dataSet, fileInterfaccia, file);
    return "";
}

std::string SalvaComeCsv(db::TDataSet& dataSet) { return SalvaComeCsvConInterfaccia(dataSet, ""); }

int EsportaXls(db::TDataSet& dataSet, const std::string& percorso)
{
    // CheckActive raises for a closed data set before anything is loaded.
    dataSet.CheckActive();
    // Row 1 holds the headings: the sheet has room for one row less of data.
    const int righe = dataSet.RecordCount();
    // The limit is one row less than UltimaRiga because row 1 holds the headings.
    if (righe > TNativeXls::UltimaRiga - 1)
        throw rtl::ERangeError("Il foglio di calcolo può contenere al massimo " +
                               std::to_string(TNativeXls::UltimaRiga - 1) + " righe di dati, la tabella ne ha " +
                               std::to_string(righe) + ": esportala in formato CSV.");
    const db::TFieldDefs& definizioni = dataSet.FieldDefs();
    // Columns are counted over all field definitions, visible or not.
    if (definizioni.Count() > TNativeXls::UltimaColonna)
        throw rtl::ERangeError("Il foglio di calcolo può contenere al massimo " +
                               std::to_string(TNativeXls::UltimaColonna) + " colonne.");

    // The library is loaded here and released when `libreria` goes out of scope at the end of this
    // function.
    Quadrello libreria;
    if (!libreria.Trova<FnInit>("XlsInit")(percorso.c_str()))
        throw rtl::EWriteError("La libreria di esportazione non ha potuto iniziare il foglio di calcolo.");
    // Each cell function is looked up on first use and then reused, so a data set with no integer
    // field never needs AddIntegerCell.
    FnStringa stringa = nullptr;
    FnIntero intero = nullptr;
    FnDoppio doppio = nullptr;
    const auto Stringa = [&](int r, int c, const char* formato, const std::string& font, const std::string& testo) {
        // Length is measured after conversion to CP1252, so "è" counts as one character although
        // it takes two UTF-8 bytes. The check runs before the lookup, so an over-long text raises
        // before any call.
        if (rtl::Utf8ToCp1252(testo).size() > 255)
            throw rtl::ERangeError("Il testo della colonna \"" + definizioni[c - 1].Name() + "\" alla riga " +
                                   std::to_string(r) + " supera i 255 caratteri che una cella del foglio di calcolo " +
                                   "può contenere: esporta la tabella in formato CSV.");
        if (!stringa) stringa = libreria.Trova<FnStringa>("AddStringCell");
        VerificaCella(stringa(r, c, formato, font.c_str(), 0, testo.c_str()), r, c);
    };

    TXlsFont grassetto = FontPredefinito();
    grassetto.Bold = true;
    const std::string fontIntestazione = DescrizioneFontXls(grassetto);
    // Headings go in row 1, columns counted from 1, with the bold font.
    for (int i = 0; i < definizioni.Count(); ++i)
        Stringa(1, i + 1, kFormatoIntestazione, fontIntestazione, definizioni[i].Name());

    // Data-aware controls stay disabled for the rest of the function, including on an exception.
    db::TDataSet::ControlsDisabledScope quiete(dataSet);
    // The current row is bookmarked so it can be restored after the walk.
    const db::TBookmark segno = dataSet.GetBookmark();
    int riga = 2;
    try {
        const std::string fontDati = DescrizioneFontXls(FontPredefinito());
        std::vector<db::TField*> campi;
        // A definition with no matching field gives a null entry, which leaves that column's cells
        // empty.
        for (int i = 0; i < definizioni.Count(); ++i) campi.push_back(dataSet.FindField(definizioni[i].Name()).Get());
        // `riga` grows with each Next, so after 3 records it is 5 and the function returns 3.
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next(), ++riga) {
            for (int c = 1; c <= static_cast<int>(campi.size()); ++c) {
                const db::TField* campo = campi[static_cast<std::size_t>(c - 1)];
                if (!campo) continue;
                switch (campo->DataType()) {
                // Text, date and memo kinds are written as their display text.
                case db::ftString: case db::ftDate: case db::ftTime: case db::ftDateTime: case db::ftMemo:
                case db::ftFmtMemo:
                    Stringa(riga, c, kFormatoDati, fontDati, campo->DisplayText());
                    break;
                case db::ftBoolean:
                    // Booleans are written as the texts "True" and "False".
                    Stringa(riga, c, kFormatoDati, fontDati, campo->AsBoolean() ? "True" : "False");
                    break;
                case db::ftSmallint: case db::ftInteger: case db::ftWord: case db::ftAutoInc:
                    if (!intero) intero = libreria.Trova<FnIntero>("AddIntegerCell");
                    VerificaCella(intero(riga, c, kFormatoDati, fontDati.c_str(), 0, campo->AsInteger()), riga, c);
                    break;
                case db::ftFloat: case db::ftCurrency:
                    if (!doppio) doppio = libreria.Trova<FnDoppio>("AddDoubleCell");
                    VerificaCella(doppio(riga, c, kFormatoDati, fontDati.c_str(), -1, campo->AsFloat()), riga, c);
                    break;
                default:
                    // Field kinds not listed get no cell.
                    break; // no cell for the other kinds
                }
            }
        }
        // A failed save raises with the folder's reason appended.
        if (!libreria.Trova<FnSalva>("SaveToFile")(percorso.c_str()))
            throw rtl::EWriteError("Impossibile scrivere il file \"" + percorso + "\"" + MotivoDellaCartella(percorso));
        libreria.Trova<FnFine>("XlsDeinit")();
    } catch (...) {
        // Restores the bookmarked row before rethrowing.
        if (!segno.IsEmpty()) dataSet.GotoBookmark(segno);
        throw;
    }
    if (!segno.IsEmpty()) dataSet.GotoBookmark(segno);
    // The number of data rows written, headings excluded.
    return riga - 2;
}

} // namespace printing
