// The composition with its windows, for the main window's "Nuovo", "Da modello",
// "Da altri documenti" and "Modifica" commands: a composition whose first step
// is the recipient window.
#pragma once

#include "documents/Composizione.h"

namespace documents::ui {

// The recipient step window as the composition's first step.
CreaPassoCliente PassoClienteFinestra();

} // namespace documents::ui
