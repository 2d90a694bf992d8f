// Reading and writing the CSV import interface files.
#include "printing/InterfacciaCSV.h"

#include "Support/FileHelpers.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <filesystem>

namespace printing {

// Builds a fresh list each call, and the caller owns it. IgnoreEmptyRows is "TRUE" here, while
// RigheInterfacciaCSV writes "True"; LeggiInterfacciaCSV compares in upper case, so both read the
// same.
std::unique_ptr<rtl::TStringList> InterfacciaPredefinita()
{
    auto righe = std::make_unique<rtl::TStringList>();
    for (const char* riga : {"FieldMapping=", "DateFormat=dd/MM/yyyy", "Separator=,", "IgnoreEmptyRows=TRUE",
                             "HeaderRows=0", "Delimiter=\"", "TrueString=True", "FalseString=False"})
        righe->Add(riga);
    return righe;
}

InterfacciaCSV LeggiInterfacciaCSV(const rtl::TStringList& righe)
{
    InterfacciaCSV i;
    const std::string separatore = righe.Values("Separator");
    // Only the first character of the value counts, so "Separator=;;" gives ';'. An empty value
    // falls back to ','. A blank written by the editor is not empty, so it gives ' '.
    i.Separatore = separatore.empty() ? ',' : separatore.front();
    const std::string delimitatore = righe.Values("Delimiter");
    // An empty value gives '\0', which means not delimited. The struct's default double quote
    // therefore never survives a read.
    i.Delimitatore = delimitatore.empty() ? '\0' : delimitatore.front();
    i.FormatoData = righe.Values("DateFormat");
    // A value that is empty or not a whole number, such as "abc", gives 0.
    i.RigheIntestazione = rtl::StrToIntDef(righe.Values("HeaderRows"), 0);
    i.StringaVero = righe.Values("TrueString");
    i.StringaFalso = righe.Values("FalseString");
    // Any case of "true" sets the flag, and every other value clears it.
    i.IgnoraRigheVuote = rtl::UpperCase(righe.Values("IgnoreEmptyRows")) == "TRUE";
    i.MappaCampi = righe.Values("FieldMapping");
    return i;
}

InterfacciaCSV LeggiFileInterfacciaCSV(const std::string& percorso)
{
    rtl::TStringList righe;
    righe.LoadFromFile(percorso);
    return LeggiInterfacciaCSV(righe);
}

std::vector<std::string> RigheInterfacciaCSV(const DatiInterfacciaCSV& dati)
{
    std::string mappa;
    // Items are joined with the interface's own separator, each with "$" in front: links {"Nome",
    // "", "Prezzo"} with ';' give "$Nome;$(ignore);$Prezzo".
    for (std::size_t i = 0; i < dati.Collegamenti.size(); ++i) {
        if (i > 0) mappa += dati.Separatore;
        mappa += "$" + (dati.Collegamenti[i].empty() ? std::string("(ignore)") : dati.Collegamenti[i]);
    }
    return {std::string("Separator=") + dati.Separatore,
            "Delimiter=" + dati.Delimitatore,
            "DateFormat=" + dati.FormatoData,
            "HeaderRows=" + std::to_string(dati.RigheIntestazione),
            "TrueString=" + dati.StringaVero,
            "FalseString=" + dati.StringaFalso,
            "IgnoreEmptyRows=True",
            "FieldMapping=" + mappa};
}

void ScriviInterfacciaCSV(const std::string& percorso, const DatiInterfacciaCSV& dati)
{
    const std::filesystem::path cartella = std::filesystem::path(percorso).parent_path();
    // A folder is made only when the path has one; a bare file name is saved as given.
    if (!cartella.empty()) support::CreaCartella(cartella.string());
    rtl::TStringList righe;
    for (const std::string& riga : RigheInterfacciaCSV(dati)) righe.Add(riga);
    righe.SaveToFile(percorso);
}

std::string NomeFileInterfaccia(const std::string& nomeTabella)
{
    std::string nome = nomeTabella;
    // Only a leading "Tabella" (7 characters) is removed: "TabellaClienti" gives "Clienti.hdr",
    // and "Clienti" stays "Clienti.hdr".
    if (nome.starts_with("Tabella")) nome.erase(0, 7);
    return nome + ".hdr";
}

} // namespace printing
