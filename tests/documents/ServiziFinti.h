// A stand-in for what the composition asks of the archive and the main window:
// answers set by the test, every call recorded by name. The yearly index is a
// map of years to the highest number; the saved documents are kept as calls.
#pragma once

#include "documents/ServiziComposizione.h"
#include "archive/NomiTipologia.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace documentstest {

// Each override records its call in chiamate, returns a value the test set, or both. The chooser
// methods and Disponibile ignore the test and give fixed answers.
struct ServiziFinti : documents::ServiziComposizione {
    std::vector<std::string> chiamate;
    std::string cartellaArchivio;
    std::map<int, int> ultimoNumero;                 // year -> highest number
    std::set<std::pair<int, std::string>> esistenti; // numbers in the loaded index
    // VerificaProgressivita returns this whatever its arguments are.
    bool progressivitaConfermata = true;
    // ChiediNumeroIniziale answers this, and it stays -1 until a test sets it.
    int numeroIniziale = -1;
    bool modelloEstratto = false;
    bool documentiScelti = false;

    // The arguments of each SalvaDocumento call, in call order. The last argument is not kept.
    struct Salvataggio {
        int numeroPrecedente;
        std::string modificatorePrecedente;
        bool protetta;
    };
    std::vector<Salvataggio> salvati;

    std::string SelezionaArchivio(const std::string& nome) override
    {
        chiamate.push_back("SelezionaArchivio " + nome);
        // The code comes from the archive library's own name-to-type mapping.
        return archive::CodiceTipologiaDaNome(nome);
    }
    std::string SelezionaArchivioDaTipologia(const std::string& tipologia) override
    {
        chiamate.push_back("SelezionaArchivioDaTipologia " + tipologia);
        return archive::NomeTipologia(tipologia);
    }
    // The code is added under the test's folder with a trailing slash, for example "Archivio/" +
    // "X" gives "Archivio/X/".
    std::string CartellaArchivio(const std::string& codice) override { return cartellaArchivio + codice + "/"; }
    void IniziaModifica(int a) override { chiamate.push_back("IniziaModifica " + std::to_string(a)); }
    int ProssimoNumero(int a) override
    {
        chiamate.push_back("ProssimoNumero " + std::to_string(a));
        // operator[] inserts 0 for a year not yet in the map, so the first number is 1, and a year
        // mapped to 5 gives 6.
        return ultimoNumero[a] + 1;
    }
    bool VerificaProgressivita(int, const std::string&, rtl::TDateTime) override { return progressivitaConfermata; }
    bool TrovaDocumento(int numero, const std::string& modificatore) override
    {
        // A document is found only when both its number and its modifier match an entry.
        return esistenti.count({numero, modificatore}) > 0;
    }
    // The row the user last agreed to replace, {-1, ""} when none.
    std::pair<int, std::string> sovrascrittura{-1, ""};
    void ConfermaSovrascrittura(int numero, const std::string& modificatore) override
    {
        // A negative number means nothing is replaced, so the modifier is dropped and the pair
        // reads {n, ""}.
        sovrascrittura = {numero, numero < 0 ? "" : modificatore};
    }
    void AmmettiDittaRipristinata(bool ammessa) override
    {
        chiamate.push_back(std::string("AmmettiDittaRipristinata ") + (ammessa ? "si" : "no"));
    }
    bool RendiModificabile(int numero, const std::string& modificatore, int a) override
    {
        chiamate.push_back("RendiModificabile " + std::to_string(numero) + modificatore + " " + std::to_string(a));
        // After recording the call, only a document listed in esistenti can be made editable.
        return esistenti.count({numero, modificatore}) > 0;
    }
    int ChiediNumeroIniziale(const std::string& nome) override
    {
        chiamate.push_back("ChiediNumeroIniziale " + nome);
        return numeroIniziale;
    }
    bool EstraiFileFatturaInTemp(const std::string& file) override
    {
        chiamate.push_back("EstraiFileFatturaInTemp " + file);
        return modelloEstratto;
    }
    bool Disponibile(Finestra) override { return true; }
    bool ScegliDocumentiCliente() override { return documentiScelti; }
    bool ScegliDocumentiRighe() override { return false; }
    bool ScegliCliente() override { return false; }
    bool ScegliArticolo() override { return false; }
    void GestisciAliquoteIva() override {}
    void GestisciTrasporti() override {}
    bool NuovoModello() override { return false; }
    void AggiornaMenuModelli() override { chiamate.push_back("AggiornaMenuModelli"); }
    // The call is only recorded, and nothing is written.
    void SalvaDocumento(int numero, const std::string& modificatore, bool protetta, bool) override
    {
        salvati.push_back({numero, modificatore, protetta});
    }
    std::string Valuta() override { return "\xE2\x82\xAC."; }
};

} // namespace documentstest
