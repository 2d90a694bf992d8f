// The exports of the spreadsheet library: one workbook at a time, started by
// _XlsInit, filled cell by cell (rows and columns counted from 1), written by
// _SaveToFile and released by _XlsDeinit. Texts arrive as zero-terminated UTF-8.
// Every export returns 1 when it did its work and 0 otherwise, so that the caller
// never reports a file as written when it was not; no exception leaves the library.
#include "printing/NativeXls.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::unique_ptr<printing::TNativeXls> cartella;
std::vector<std::string> fontNoti; // the font texts of the workbook, by font index

// "BorderLeft,BorderRight,BorderTop,BorderBottom,Shaded": the borders and the
// shading of the next cell; unknown words are ignored.
void ImpostaFormato(printing::TNativeXls& xls, const char* formato)
{
    printing::TXlsBorderSet bordi;
    bool ombreggiato = false;
    std::stringstream parole(formato ? formato : "");
    for (std::string parola; std::getline(parole, parola, ',');) {
        if (parola == "BorderLeft") bordi.insert(printing::TXlsBorders::ebLeft);
        else if (parola == "BorderRight") bordi.insert(printing::TXlsBorders::ebRight);
        else if (parola == "BorderTop") bordi.insert(printing::TXlsBorders::ebTop);
        else if (parola == "BorderBottom") bordi.insert(printing::TXlsBorders::ebBottom);
        else if (parola == "Shaded") ombreggiato = true;
    }
    xls.SetBorders(bordi);
    xls.SetShading(ombreggiato);
}

// "Name,Size,Bold,Italic,Underline,": the font is added once (the format holds
// four) and made the active one; a text already seen reuses its font.

void ImpostaFont(printing::TNativeXls& xls, const char* descrizione)
{
    const std::string testo = descrizione ? descrizione : "";
    for (std::size_t i = 0; i < fontNoti.size(); ++i)
        if (fontNoti[i] == testo) {
            xls.SetActiveFont(static_cast<int>(i));
            return;
        }
    if (fontNoti.size() >= 4) return; // the format's limit: the cell keeps the active font
    printing::TXlsFont font;
    std::stringstream parti(testo);
    std::string parte;
    if (std::getline(parti, parte, ',') && !parte.empty()) font.Name = parte;
    if (std::getline(parti, parte, ',')) {
        try {
            font.Size = std::stoi(parte);
        } catch (const std::exception&) {
        }
    }
    while (std::getline(parti, parte, ',')) {
        if (parte == "Bold") font.Bold = true;
        else if (parte == "Italic") font.Italic = true;
        else if (parte == "Underline") font.Underline = true;
    }
    xls.AddFont(font);
    fontNoti.push_back(testo);
    xls.SetActiveFont(static_cast<int>(fontNoti.size()) - 1);
}

template <class Scrivi>
int Cella(int riga, int colonna, const char* formato, const char* font, Scrivi&& scrivi)
{
    // A cell outside the sheet would land on another one: refused.
    if (!cartella || riga < 1 || riga > printing::TNativeXls::UltimaRiga || colonna < 1 ||
        colonna > printing::TNativeXls::UltimaColonna)
        return 0;
    try {
        ImpostaFormato(*cartella, formato);
        ImpostaFont(*cartella, font);
        scrivi(*cartella, riga, colonna);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

#define QUADRELLO_EXPORT extern "C" __attribute__((visibility("default")))

// The exports keep the names the program looks up, with their leading underscore.
QUADRELLO_EXPORT int XlsInit(const char* percorso) __asm__("_XlsInit");
QUADRELLO_EXPORT int AddStringCell(int riga, int colonna, const char* formato, const char* font, int, const char* testo)
    __asm__("_AddStringCell");
QUADRELLO_EXPORT int AddIntegerCell(int riga, int colonna, const char* formato, const char* font, int, int valore)
    __asm__("_AddIntegerCell");
QUADRELLO_EXPORT int AddDoubleCell(int riga, int colonna, const char* formato, const char* font, int, double valore)
    __asm__("_AddDoubleCell");
QUADRELLO_EXPORT int SaveToFile(const char* percorso) __asm__("_SaveToFile");
QUADRELLO_EXPORT int XlsDeinit() __asm__("_XlsDeinit");

int XlsInit(const char*)
{
    try {
        cartella = std::make_unique<printing::TNativeXls>();
        fontNoti.clear();
        cartella->BeginFile();
        return 1;
    } catch (const std::exception&) {
        cartella.reset();
        return 0;
    }
}

int AddStringCell(int riga, int colonna, const char* formato, const char* font, int, const char* testo)
{
    return Cella(riga, colonna, formato, font, [testo](printing::TNativeXls& xls, int r, int c) {
        xls.WriteStringAt(r, c, testo ? testo : "");
    });
}

int AddIntegerCell(int riga, int colonna, const char* formato, const char* font, int, int valore)
{
    return Cella(riga, colonna, formato, font,
                 [valore](printing::TNativeXls& xls, int r, int c) { xls.WriteIntegerAt(r, c, valore); });
}

int AddDoubleCell(int riga, int colonna, const char* formato, const char* font, int, double valore)
{
    return Cella(riga, colonna, formato, font,
                 [valore](printing::TNativeXls& xls, int r, int c) { xls.WriteNumberAt(r, c, valore); });
}

int SaveToFile(const char* percorso)
{
    if (!cartella) return 0;
    try {
        // Written under the very name given, in one piece.
        cartella->EndFile();
        cartella->SalvaCome(percorso ? percorso : "");
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int XlsDeinit()
{
    cartella.reset();
    fontNoti.clear();
    return 1;
}
