// Small builders the windows share while they make their controls: a control
// with its name (and its text, for controls that show one), a label tied to
// the control it names, and the placing of labelled fields in a grid: the
// label in one cell, the field (or the field with its button) beside it.
#pragma once

#include "platform/widgets/Controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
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

// The field, stretched, with its button on the right.
inline QHBoxLayout* ConPulsante(QWidget* campo, QWidget* pulsante)
{
    auto* riga = new QHBoxLayout;
    riga->addWidget(campo, 1);
    riga->addWidget(pulsante);
    return riga;
}

// The field's label at (riga, colonna) and what shows the field (the field
// itself, or a row holding it) in the cells after it; the label of a text box
// stands at the top of its cell.
inline void CampoInGriglia(QGridLayout* griglia, int riga, int colonna, const QString& testo, QWidget* campo,
                           QLayout* cella, int colonne = 1)
{
    const bool testoLungo = qobject_cast<QPlainTextEdit*>(campo) || qobject_cast<QTextEdit*>(campo);
    griglia->addWidget(Etichetta(campo->parentWidget(), testo, campo), riga, colonna,
                       testoLungo ? Qt::AlignTop : Qt::Alignment());
    if (cella) griglia->addLayout(cella, riga, colonna + 1, 1, colonne);
    else griglia->addWidget(campo, riga, colonna + 1, 1, colonne);
}

inline void CampoInGriglia(QGridLayout* griglia, int riga, int colonna, const QString& testo, QWidget* campo,
                           int colonne = 1)
{
    CampoInGriglia(griglia, riga, colonna, testo, campo, nullptr, colonne);
}

} // namespace widgets
