// The CSV import interface file (".hdr"): lines "Key=value", CR LF ended, one
// per importable table in the shared folder "Interfacce" ("Clienti.hdr" for
// TabellaClienti). The editor writes eight keys in this order:
//
//   Separator=;                  one character (a blank when the box was empty)
//   Delimiter="                  one character, or nothing: fields not delimited
//   DateFormat=DD/MM/YYYY        how dates are written
//   HeaderRows=1                 heading lines to skip (non-blank ones)
//   TrueString=True              texts of the booleans
//   FalseString=False
//   IgnoreEmptyRows=True         always written, no effect
//   FieldMapping=$Nome;$(ignore);$Prezzo   one item per CSV column, by Separator
//
// Keys are looked up as a string list does: the first line whose name equals
// the key without regard to case; the value is not trimmed; a missing key is empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rtl {
class TStringList;
}

namespace printing {

// What the import and the export take from an interface.
struct InterfacciaCSV {
    char Separatore = ',';
    char Delimitatore = '"'; // '\0': fields not delimited
    std::string FormatoData;
    int RigheIntestazione = 0;
    std::string StringaVero;
    std::string StringaFalso;
    bool IgnoraRigheVuote = false;
    std::string MappaCampi;
};

// The default interface, in this order: FieldMapping empty, DateFormat
// "dd/MM/yyyy", Separator ",", IgnoreEmptyRows "TRUE", HeaderRows "0",
// Delimiter a double quote, TrueString "True", FalseString "False".
std::unique_ptr<rtl::TStringList> InterfacciaPredefinita();
// The settings of an interface's lines: Separator "," when empty, HeaderRows 0
// when it is no whole number.
InterfacciaCSV LeggiInterfacciaCSV(const rtl::TStringList& righe);
// The same from a file; EFOpenError when it cannot be read.
InterfacciaCSV LeggiFileInterfacciaCSV(const std::string& percorso);

// What the editor knows when it writes an interface.
struct DatiInterfacciaCSV {
    char Separatore = ',';
    std::string Delimitatore = "\"";
    std::string FormatoData = "DD/MM/YYYY";
    int RigheIntestazione = 0;
    std::string StringaVero = "True";
    std::string StringaFalso = "False";
    // The table field of each CSV column in column order; empty: not connected.
    std::vector<std::string> Collegamenti;
};

// The eight lines of the Data model, "$(ignore)" for a column connected to nothing.
std::vector<std::string> RigheInterfacciaCSV(const DatiInterfacciaCSV& dati);
// Writes them to the path (folders made as needed), replacing the file in one piece.
void ScriviInterfacciaCSV(const std::string& percorso, const DatiInterfacciaCSV& dati);

// The interface file of a table: "Interfacce" folder + component name without
// "Tabella" + ".hdr" ("AliquoteIva.hdr" for TabellaAliquoteIva).
std::string NomeFileInterfaccia(const std::string& nomeTabella);

} // namespace printing
