// Window commands connected to their menu items and buttons.
#include "Support/ui/CollegaComando.h"

#include "platform/widgets/Controls.h"

#include <QAbstractButton>

namespace support {

void CollegaVoce(const QObject& finestra, const char* nome, const char* funzione, std::function<void()> comando,
                 std::source_location riga)
{
    // A name that is not found connects nothing, without any error. A found item's previous
    // OnClick is replaced.
    if (auto* voce = finestra.findChild<widgets::TMenuItem*>(nome))
        voce->OnClick = [funzione, comando = std::move(comando), riga](widgets::TMenuItem*) {
            // Errors from the command go through EseguiGestore as a Rapporto, with the function
            // name and the connecting call site.
            EseguiGestore(funzione, comando, AvvisoErrore::Rapporto, riga);
        };
}

void CollegaPulsante(const QObject& finestra, const char* nome, const char* funzione, std::function<void()> comando,
                     std::source_location riga)
{
    CollegaPulsante(finestra.findChild<QAbstractButton*>(nome), funzione, std::move(comando), riga);
}

void CollegaPulsante(QAbstractButton* pulsante, const char* funzione, std::function<void()> comando,
                     std::source_location riga)
{
    if (!pulsante)
        return;
    // With the button as context, the connection ends when the button is destroyed. Each call adds
    // a connection, so connecting twice runs the command twice.
    QObject::connect(pulsante, &QAbstractButton::clicked, pulsante,
                     [funzione, comando = std::move(comando), riga] {
                         EseguiGestore(funzione, comando, AvvisoErrore::Rapporto, riga);
                     });
}

} // namespace support
