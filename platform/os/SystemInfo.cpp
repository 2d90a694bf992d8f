// System information through QSysInfo.
#include "platform/os/SystemInfo.h"

#include <QString>
#include <QSysInfo>

namespace os {

std::string SystemProductName()
{
    return QSysInfo::prettyProductName().toStdString();
}

} // namespace os
