// A small window with controls named as the program's windows name them, used
// by the translation, placement and binding tests.
#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QDialog>
#include <QVBoxLayout>

namespace testsupport {

// Each control member is made by Crea in declaration order. So the controls are stacked in the
// dialog's vertical layout in that order, are owned by the dialog, and carry object names equal to
// the member names.
struct FinestraProva : QDialog {
    widgets::TLabel* LblNome = Crea<widgets::TLabel>("LblNome");
    widgets::TBitBtn* BtnConferma = Crea<widgets::TBitBtn>("BtnConferma");
    widgets::TEdit* EditS_Nome = Crea<widgets::TEdit>("EditS_Nome");
    widgets::TComboBox* EditKS_Tipo = Crea<widgets::TComboBox>("EditKS_Tipo");
    widgets::TComboBox* EditI_Lista = Crea<widgets::TComboBox>("EditI_Lista");
    widgets::TGroupBox* GrpDati = Crea<widgets::TGroupBox>("GrpDati");
    widgets::TPanel* PnlStato = Crea<widgets::TPanel>("PnlStato");
    widgets::TCheckBox* ChkAttivo = Crea<widgets::TCheckBox>("ChkAttivo");
    widgets::TListView* ListaRighe = Crea<widgets::TListView>("ListaRighe");
    widgets::TMaskEdit* EditFlat = Crea<widgets::TMaskEdit>("EditFlat");
    // The menu item is only parented to the dialog and is not put in the layout. It gets its name
    // in the constructor.
    widgets::TMenuItem* MnuEsci = new widgets::TMenuItem(this);

    // The member initialisers have already built every control by the time this body runs. It only
    // sets names, texts, one combo item and the three column headings of the list.
    explicit FinestraProva(const char* nome = "FormProva")
    {
        setObjectName(QString::fromLatin1(nome));
        setWindowTitle(QStringLiteral("Finestra di prova"));
        LblNome->setText(QStringLiteral("Nome"));
        BtnConferma->setText(QStringLiteral("Conferma"));
        EditKS_Tipo->addItems({QStringLiteral("X - Vecchio")});
        ListaRighe->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Prezzo")});
        MnuEsci->setObjectName(QStringLiteral("MnuEsci"));
        MnuEsci->setText(QStringLiteral("Esci"));
    }

private:
    template <typename T>
    T* Crea(const char* nome)
    {
        // The first Crea call creates the layout, because member initialisers run before the
        // constructor body and the dialog has no layout yet. Later calls add to the same layout.
        if (!layout()) new QVBoxLayout(this);
        auto* w = new T(this);
        w->setObjectName(QString::fromLatin1(nome));
        layout()->addWidget(w);
        return w;
    }
};

} // namespace testsupport
