// The layout element editor's model: elements, selectors, backup, preference.
#include "printing/ModificaReport.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "documents/StampaDocumento.h"
#include "platform/report/TrpReport.h"
#include "platform/report/render/TrpRenderer.h"

#include <utility>

namespace printing {

// Built once on first use: each entry pairs a label with the layout object's name.
const std::vector<ElementoModificabile>& ElementiModificabili()
{
    static const std::vector<ElementoModificabile> elementi = {
        {"Intestazione", "MemoIntestazione"},
        {"Pi\xC3\xA8 pagina", "MemoFondoPagina"},
        {"Titolo commenti/note", "MemoCommenti"},
        {"Dicitura fattura", "MemoDicituraFattura"},
        {"Dicitura destinatario fattura", "MemoCompetenze"},
        {"Immagine/logo", "ImgLogo"},
        {"Titolo Modalit\xC3\xA0 pagamento", "MemoModalitaPagamento"},
    };
    return elementi;
}

bool VerificaFormato(const report::TrpLayout& layout)
{
    // A layout fits when every element is present; only ElementoFacoltativo may be missing.
    for (const auto& e : ElementiModificabili())
        if (std::string(e.Oggetto) != ElementoFacoltativo && !layout.FindObject(e.Oggetto))
            return false;
    return true;
}

int CodiceAllineamento(int orizzontale, int verticale)
{
    // Indexed [horizontal 0–3][vertical 0–2], so CodiceAllineamento(1, 2) gives 18. Out-of-range
    // input gives -1, which ImpostaAllineamento ignores.
    static const int codici[4][3] = {{24, 8, 16}, {26, 10, 18}, {25, 9, 17}, {27, 11, 19}};
    if (orizzontale < 0 || orizzontale > 3 || verticale < 0 || verticale > 2)
        return -1;
    return codici[orizzontale][verticale];
}

std::string PercorsoBackup(const std::string& formato)
{
    // The extension is cut only when the last '.' comes after the last '/': "a/b.rep" gives
    // "a/b.$T$", while "dir.x/fattura" gives "dir.x/fattura.$T$".
    const std::string::size_type punto = formato.rfind('.');
    const std::string::size_type barra = formato.rfind('/');
    const std::string base =
        punto != std::string::npos && (barra == std::string::npos || punto > barra) ? formato.substr(0, punto) : formato;
    return base + ".$T$";
}

// Backup and restore copy between the layout and the same path; each returns CopiaFile's result.
bool BackupReport(const std::string& formato) { return support::CopiaFile(formato, PercorsoBackup(formato), false); }
bool RestoreReport(const std::string& formato) { return support::CopiaFile(PercorsoBackup(formato), formato, false); }

void ScriviFormatoPreferito(const std::string& tipo, const std::string& stile)
{
    // Nothing is written when there is no user configuration. The key is "FormatoStampa" plus the
    // type, in section "FormatiStampa".
    if (auto* configurazione = support::ConfigurazioneUtente())
        configurazione->WriteString("FormatiStampa", "FormatoStampa" + tipo, stile);
}

// Both overloads look the object up by name and give null when it is missing; the const one goes
// through the layout.
report::TrpView* TModificaReport::Oggetto(const std::string& nome) { return report_.FindObject(nome); }
const report::TrpView* TModificaReport::Oggetto(const std::string& nome) const
{
    return report_.Layout().FindObject(nome);
}

bool TModificaReport::EsisteElemento(const std::string& nome) const { return Oggetto(nome) != nullptr; }

bool TModificaReport::ElementoTesto(const std::string& nome) const
{
    const auto* o = Oggetto(nome);
    return o && o->Kind == report::TrpViewKind::Memo;
}

std::string TModificaReport::ReadMemo(const std::string& nome) const
{
    const auto* o = Oggetto(nome);
    return o ? o->Text() : std::string();
}

void TModificaReport::ChangeMemo(const std::string& nome, const std::string& testo)
{
    if (auto* o = Oggetto(nome))
        o->SetText(testo);
}

// -1 marks a missing object.
double TModificaReport::ReadX(const std::string& nome) const { auto* o = Oggetto(nome); return o ? o->Left : -1; }
double TModificaReport::ReadY(const std::string& nome) const { auto* o = Oggetto(nome); return o ? o->Top : -1; }
double TModificaReport::ReadW(const std::string& nome) const { auto* o = Oggetto(nome); return o ? o->Width : -1; }
double TModificaReport::ReadH(const std::string& nome) const { auto* o = Oggetto(nome); return o ? o->Height : -1; }
void TModificaReport::WriteX(const std::string& nome, double v) { if (auto* o = Oggetto(nome)) o->Left = v; }
void TModificaReport::WriteY(const std::string& nome, double v) { if (auto* o = Oggetto(nome)) o->Top = v; }
void TModificaReport::WriteW(const std::string& nome, double v) { if (auto* o = Oggetto(nome)) o->Width = v; }
void TModificaReport::WriteH(const std::string& nome, double v) { if (auto* o = Oggetto(nome)) o->Height = v; }

void TModificaReport::ImpostaAllineamento(const std::string& nome, int codice)
{
    // Only memo objects take an alignment, and a negative code from an out-of-range
    // CodiceAllineamento is skipped.
    if (codice >= 0 && ElementoTesto(nome))
        Oggetto(nome)->Alignment = codice;
}

void TModificaReport::ImpostaFont(const std::string& nome, const report::TrpFont& font)
{
    if (ElementoTesto(nome))
        Oggetto(nome)->Font = font;
}

bool TModificaReport::ImpostaImmagine(const std::string& nome, const std::string& bytes)
{
    // Bytes that do not decode leave the object unchanged and give false. A missing or non-picture
    // object still gives true.
    if (report::DecodePicture(bytes).isNull())
        return false;
    if (auto* o = Oggetto(nome); o && o->Kind == report::TrpViewKind::Picture)
        o->Picture = bytes;
    return true;
}

void TModificaReport::SalvaValori(const std::string& nome)
{
    // Later calls overwrite the saved frame. It must be saved before CreaFintoSelettore, or
    // EliminaFintoSelettore has nothing to put back.
    if (const auto* o = Oggetto(nome))
        cornici_[nome] = o->Frame;
}

void TModificaReport::CreaFintoSelettore(const std::string& nome)
{
    if (auto* o = Oggetto(nome)) {
        // The selector frame: colour 255, width 1, style 2, all sides. Highlighting below only
        // raises the width to 2 and keeps the sides.
        o->Frame.Color = 255;
        o->Frame.Width = 1;
        o->Frame.Style = 2;
        o->Frame.Sides = report::frAll;
    }
}

void TModificaReport::EvidenziaFintoSelettore(const std::string& nome)
{
    if (auto* o = Oggetto(nome)) {
        o->Frame.Color = 255;
        o->Frame.Width = 2;
        o->Frame.Style = 2;
    }
}

void TModificaReport::EliminaFintoSelettore(const std::string& nome)
{
    auto* o = Oggetto(nome);
    const auto salvata = cornici_.find(nome);
    // Without a saved frame the selector stays as it is.
    if (o && salvata != cornici_.end())
        o->Frame = salvata->second;
}

void TModificaReport::SalvaSelettori()
{
    for (const auto& e : ElementiModificabili())
        SalvaValori(e.Oggetto);
}

void TModificaReport::ResettaSelettori()
{
    for (const auto& e : ElementiModificabili())
        CreaFintoSelettore(e.Oggetto);
}

void TModificaReport::EliminaFintiSelettori()
{
    for (const auto& e : ElementiModificabili())
        EliminaFintoSelettore(e.Oggetto);
}

void TModificaReport::PreparaAnteprima()
{
    // The layout's own formats, put back however the preparation ends.
    std::vector<std::pair<report::TrpView*, std::string>> propri;
    // The first-page objects' own format strings are saved before ImpostaFormatiNumerici replaces
    // them for the preview.
    for (report::TrpView* oggetto : report_.Layout().FirstPageObjects())
        propri.emplace_back(oggetto, oggetto->FormatString);
    // Ripristino restores the formats in its destructor, so they come back even when PrepareReport
    // throws.
    struct Ripristino {
        std::vector<std::pair<report::TrpView*, std::string>>& formati;
        ~Ripristino()
        {
            for (auto& [oggetto, formato] : formati)
                oggetto->FormatString = std::move(formato);
        }
    } ripristino{propri};
    documents::TStampaDocumento::ImpostaFormatiNumerici(report_.Layout());
    report_.PrepareReport(report::TrpRoundingMode::rmNormalRound);
}

void TModificaReport::Salva(const std::string& percorso)
{
    // The selectors are taken off before saving, so the file holds the saved frames; they are not
    // put back afterwards.
    EliminaFintiSelettori();
    report_.SaveToFile(percorso);
}

} // namespace printing
