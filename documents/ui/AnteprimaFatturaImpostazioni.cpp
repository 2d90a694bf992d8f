// The main window's settings commands and the about box: the settings editor
// on a section, after which the window reads its settings, the decimals and
// the mail settings anew.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/ui/CollegaComando.h"
#include "Support/EditorImpostazioni.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/ui/FormImpostazioniCustom.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>

namespace documents {

namespace {

const char* const Unita = "AnteprimaFatturaImpostazioni";

} // namespace

void TFormAnteprimaFattura::MostraImpostazioni(const std::string& sezione)
{
    support::TConfigurazione* configurazione = support::ConfigurazioneUtente();
    {
        // The editor lives only in this block, so it is destroyed before the reads below, and
        // those reads see what it left in the user configuration.
        TFormImpostazioniCustom finestra(this);
        finestra.ColoreFinestra = coloreAzienda_;
        finestra.MostraImpostazioni(configurazione, sezione);
    }
    LeggiImpostazioni();
    // The decimals come from the same configuration object the editor was given.
    LeggiDecimali(*configurazione);
    LeggiImpostazioniMail();
}

void TFormAnteprimaFattura::CollegaComandiImpostazioni()
{
    const std::pair<const char*, const char*> impostazioni[] = {
        {"PopupImpostazioniFatture", "Fatture"}, {"PopupInterfaccia", "Interfaccia"},
        {"PopupEMail", "EMail"}, {"PopupImpostazioni", ""}};
    // Each section is copied into the closure as a std::string because the local array is gone by
    // the time an item is clicked.
    for (const auto& [nome, sezione] : impostazioni)
        support::CollegaVoce(*this, nome, nome, [this, sezione = std::string(sezione)] { MostraImpostazioni(sezione); });
    support::CollegaPulsante(BtnImpostazioni, "BtnImpostazioniClick", [this] { MostraImpostazioni("Interfaccia"); });

    // Both items open the same about box, and an item that is not found is skipped. Errors from
    // either item are reported under the name "PopupAutoreClick" with this file's unit.
    for (const char* nome : {"PopupAutore", "PopupDonazioni"})
        if (auto* voce = findChild<widgets::TMenuItem*>(nome))
            voce->OnClick = [this](widgets::TMenuItem*) {
                try {
                    // With no about box bound, the click does nothing.
                    if (ApriAboutBox)
                        ApriAboutBox();
                } catch (const std::exception& e) {
                    support::GestisciEccezione("Errore nella visualizzazione della finestra.", e, "PopupAutoreClick",
                                               __LINE__, Unita, 1);
                }
            };
}

} // namespace documents
