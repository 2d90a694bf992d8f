// The group box that fills a registry window's field panel, with the group
// caption of the window; the fields are placed inside it by position.
#pragma once

#include <QString>

class QWidget;

namespace widgets {
class TGroupBox;
}

namespace masterdata {

widgets::TGroupBox* GruppoCampi(QWidget* pnlCampi, const QString& didascalia);

} // namespace masterdata
