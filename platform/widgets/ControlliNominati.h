// Small builders the windows share while they make their controls: a control
// with its name (and its text, for controls that show one), and a label tied to
// the control it names.
#pragma once

#include "platform/widgets/Controls.h"

#include <QString>
#include <QWidget>

namespace widgets {

template <typename T>
T* Crea(QWidget* genitore, const char* nome, const QString& testo = {})
{
    auto* w = new T(genitore);
    w->setObjectName(nome);
    if constexpr (requires { w->setText(testo); })
        if (!testo.isEmpty()) w->setText(testo);
    return w;
}

inline TLabel* Etichetta(QWidget* genitore, const QString& testo, QWidget* compagno = nullptr)
{
    auto* l = new TLabel(genitore);
    l->setText(testo);
    if (compagno) l->setBuddy(compagno);
    return l;
}

} // namespace widgets
