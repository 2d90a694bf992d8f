// The first step of a composition with windows.
#include "documents/ui/Composizione.h"

#include "documents/ui/FormInserimentoCliente.h"

namespace documents::ui {

CreaPassoCliente PassoClienteFinestra()
{
    return [](TComposizione& composizione, bool daDati) {
        return TFormInserimentoCliente::Create(composizione, daDati);
    };
}

} // namespace documents::ui
