// The field panel's group box.
#include "masterdata/ui/PannelloCampi.h"

#include "platform/widgets/Controls.h"

#include <QVBoxLayout>

namespace masterdata {

// Puts a zero-margin vertical layout on the panel and fills it with a single group box, named
// GrpCampi and titled with the caption, which is returned so the fields can be placed inside it.
widgets::TGroupBox* GruppoCampi(QWidget* pnlCampi, const QString& didascalia)
{
    auto* layout = new QVBoxLayout(pnlCampi);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* gruppo = new widgets::TGroupBox(pnlCampi);
    gruppo->setObjectName("GrpCampi");
    gruppo->setTitle(didascalia);
    layout->addWidget(gruppo);
    return gruppo;
}

} // namespace masterdata
