// The layout element editor without its window: the seven elements a user may
// change in a document layout (text, position, size, font, alignment, logo),
// the dashed red frames that mark them in the editor's preview (the
// "selectors", taken off again exactly before any save), the backup copy
// ".$T$" beside each layout, and the preferred style of a document kind.
#pragma once

#include "platform/report/layout/TrpLayout.h"

#include <map>
#include <string>
#include <vector>

namespace report {
class TrpReport;
}

namespace printing {

struct ElementoModificabile {
    const char* Didascalia;
    const char* Oggetto;
};

// In the order of the element list; the last one is optional.
const std::vector<ElementoModificabile>& ElementiModificabili();
inline constexpr const char* ElementoFacoltativo = "MemoModalitaPagamento";
inline constexpr const char* ElementoLogo = "ImgLogo";

// True when the layout has every element but the optional one.
bool VerificaFormato(const report::TrpLayout& layout);

// The alignment code of a text element for a horizontal button (0 left,
// 1 centre, 2 right, 3 justify) and a vertical one (0 top, 1 middle,
// 2 bottom); -1 for no vertical button gives -1 (unchanged).
int CodiceAllineamento(int orizzontale, int verticale);

// The backup beside a layout: ".$T$" in place of ".frf".
std::string PercorsoBackup(const std::string& formato);
// Copies the layout over its backup, or the backup over the layout; false
// when the copy failed (the editor does not report it).
bool BackupReport(const std::string& formato);
bool RestoreReport(const std::string& formato);
// "FormatoStampa" + kind in the section "FormatiStampa" of the user settings.
void ScriviFormatoPreferito(const std::string& tipo, const std::string& stile);

class TModificaReport {
public:
    explicit TModificaReport(report::TrpReport& report) : report_(report) {}

    report::TrpReport& Report() { return report_; }

    // Element access by layout object name; reading a missing object gives ""
    // or -1, writing to one does nothing.
    std::string ReadMemo(const std::string& nome) const;
    void ChangeMemo(const std::string& nome, const std::string& testo);
    double ReadX(const std::string& nome) const;
    double ReadY(const std::string& nome) const;
    double ReadW(const std::string& nome) const;
    double ReadH(const std::string& nome) const;
    void WriteX(const std::string& nome, double v);
    void WriteY(const std::string& nome, double v);
    void WriteW(const std::string& nome, double v);
    void WriteH(const std::string& nome, double v);
    bool EsisteElemento(const std::string& nome) const;
    bool ElementoTesto(const std::string& nome) const;
    // The alignment of a text element (nothing for others or for -1).
    void ImpostaAllineamento(const std::string& nome, int codice);
    void ImpostaFont(const std::string& nome, const report::TrpFont& font);
    // The logo's picture from file bytes; false (nothing changed) when the
    // bytes are no picture.
    bool ImpostaImmagine(const std::string& nome, const std::string& bytes);

    // Selectors: record an element's frame, draw a selector (red, width 1,
    // dotted, four sides), highlight it (width 2), put the recorded frame back.
    void SalvaValori(const std::string& nome);
    void CreaFintoSelettore(const std::string& nome);
    void EvidenziaFintoSelettore(const std::string& nome);
    void EliminaFintoSelettore(const std::string& nome);
    void SalvaSelettori();
    void ResettaSelettori();
    void EliminaFintiSelettori();

    // Prepares the layout as the document prints, with the document's number
    // formats (the document view's own), which the layout holds only while it
    // is prepared: a save keeps the formats the layout came with.
    void PreparaAnteprima();

    // Takes the selectors off and saves the layout (atomically) to the path;
    // rtl exceptions reach the caller.
    void Salva(const std::string& percorso);

private:
    report::TrpView* Oggetto(const std::string& nome);
    const report::TrpView* Oggetto(const std::string& nome) const;

    report::TrpReport& report_;
    std::map<std::string, report::TrpFrame> cornici_;
};

} // namespace printing
