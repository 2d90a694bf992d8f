// Processes through QProcess. The program is checked before the start so that a
// missing or non-executable file is reported with the system's own reason.
#include "platform/os/Processes.h"

#include "platform/rtl/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

namespace os {

namespace {

// Each argument is converted on its own, so it stays one argument of the program whatever spaces
// or quotes it holds.
QStringList ToQt(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromStdString(a);
    return list;
}

// The program to run, or the error that stops it.
int Locate(const std::string& program, QString& found)
{
    if (program.empty())
        return ENOENT;
    // A bare name is searched on PATH. Any name with "/" is taken as a path, with its case
    // resolved first.
    if (program.find('/') == std::string::npos) {
        found = QStandardPaths::findExecutable(QString::fromStdString(program));
        return found.isEmpty() ? ENOENT : 0;
    }
    const QFileInfo info(QString::fromStdString(rtl::ResolvePathCase(program)));
    if (!info.exists())
        return ENOENT;
    // An existing folder, or a file without execute permission, gives EACCES rather than the
    // ENOENT of a missing file.
    if (!info.isFile() || !info.isExecutable())
        return EACCES;
    found = info.absoluteFilePath();
    return 0;
}

int CheckFolder(const std::string& folder)
{
    // An empty folder means the current one and passes. Any other must be an existing folder, else
    // ENOENT.
    return folder.empty() || QFileInfo(QString::fromStdString(folder)).isDir() ? 0 : ENOENT;
}

} // namespace

ProcessResult StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder)
{
    ProcessResult result;
    QString path;
    // Both checks run before any start. The assignment inside the condition keeps the first
    // nonzero code, so a missing program is reported even when the folder is missing too.
    if ((result.error = Locate(program, path)) || (result.error = CheckFolder(workingFolder)))
        return result;
    qint64 pid = 0;
    // startDetached gives no reason when it fails, so any refusal after the checks is reported as
    // EIO.
    if (!QProcess::startDetached(path, ToQt(arguments), QString::fromStdString(workingFolder), &pid))
        result.error = EIO;
    result.pid = pid;
    return result;
}

ProcessResult RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& workingFolder)
{
    ProcessResult result;
    QString path;
    if ((result.error = Locate(program, path)) || (result.error = CheckFolder(workingFolder)))
        return result;
    QProcess process;
    process.setProgram(path);
    process.setArguments(ToQt(arguments));
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    // The child's output goes straight to this program's own channels instead of being buffered
    // here unread.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        result.error = EIO;
        return result;
    }
    result.pid = process.processId();
    process.waitForFinished(-1);
    // A crash has no exit code of its own, so it comes back as -1 while error stays 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool IsExecutableFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(rtl::ResolvePathCase(path)));
    return info.isFile() && info.isExecutable();
}

} // namespace os
