// Pictures of the company window on the sample company: each of its three
// pages, the sharing page with a table kept apart.
#include "screens/Schermata.h"

#include "data/DataModule.h"
#include "masterdata/ui/FormDatiDitta.h"
#include "memtable/TnuvMemTable.h"
#include "platform/widgets/Controls.h"

#include <QCheckBox>

using namespace masterdata;

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaImmagini();
    data::TDC dc;
    dc.DCCreate();
    if (!schermate::InstallaEsempio(dc))
        return 1;

    bool ok = false;
    if (TFormDatiDitta* f = TFormDatiDitta::Create()) {
        f->TabellaCorrente->First();
        f->AggiornaControlli();
        ok = schermate::Salva(*f, "FormDatiDitta");
        f->Pages->setCurrentIndex(1);
        ok &= schermate::Salva(*f, "FormDatiDitta_Fiscali");
        f->Pages->setCurrentIndex(2);
        if (auto* clienti = f->findChild<QCheckBox*>("EditB_CndClienti"))
            clienti->setChecked(true);
        ok &= schermate::Salva(*f, "FormDatiDitta_Condivisione");
        f->close();
    }
    return ok ? 0 : 1;
}
