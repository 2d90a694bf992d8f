// Small builders the composition windows share while they make their
// controls: a control with its name (and a button's text), and a label tied
// to the control it names.
#pragma once

#include "platform/widgets/Controls.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <type_traits>

namespace documents::ui {

template <typename T>
T* Crea(QWidget* genitore, const char* nome, const QString& testo = {})
{
    auto* w = new T(genitore);
    w->setObjectName(nome);
    if constexpr (std::is_base_of_v<QAbstractButton, T>)
        if (!testo.isEmpty()) w->setText(testo);
    return w;
}

inline widgets::TLabel* Etichetta(QWidget* genitore, const QString& testo, QWidget* compagno = nullptr)
{
    auto* l = new widgets::TLabel(genitore);
    l->setText(testo);
    if (compagno) l->setBuddy(compagno);
    return l;
}

} // namespace documents::ui
