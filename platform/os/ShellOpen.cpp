// Shell open through QDesktopServices; needs a QGuiApplication.
#include "platform/os/ShellOpen.h"

#include "platform/rtl/Paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

namespace os {

int OpenDocument(const std::string& path)
{
    // The path's case is resolved before the existence check.
    const QFileInfo info(QString::fromStdString(rtl::ResolvePathCase(path)));
    if (!info.exists())
        return ENOENT;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 0 : EIO;
}

bool IsWebLink(const std::string& url)
{
    // StrictMode refuses malformed addresses instead of correcting them. For example, "http:page"
    // parses but has no host, so it is refused below.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == "mailto")
        return !parsed.path().isEmpty();
    return (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

bool OpenWebLink(const std::string& url)
{
    // The address is parsed again in strict mode, so the link opened is the same one IsWebLink
    // accepted.
    return IsWebLink(url) && QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

} // namespace os
