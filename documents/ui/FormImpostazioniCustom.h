// TFormImpostazioniCustom, the settings editor the program opens: the print
// format settings ("FormatoStampa" + a document code) offer "Predefinito"
// and that kind's layout styles; F1 shows the window's help page.
#pragma once

#include "Support/ui/FormImpostazioni.h"

namespace documents {

class TFormImpostazioniCustom : public support::TFormImpostazioni {
    Q_OBJECT
public:
    explicit TFormImpostazioniCustom(QWidget* parent = nullptr);
    std::vector<std::string> ListaScelte(const std::string& chiave) override;

protected:
};

} // namespace documents
