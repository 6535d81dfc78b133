/*
 * Implements the model's process control with Qt: it starts another program detached, closes the
 * port through a stored callback, and ends this process at once.
 */
#include "platform/process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace veloran::platform {

bool QtProcessControl::StartProgram(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments) {
    QStringList args;
    for (const auto& argument : arguments) {
        args << QString::fromStdString(argument);
    }
    const QString path = QString::fromStdString(program.string());
    // A path that is not an executable file is refused before starting; the started program gets
    // its own folder as working directory.
    if (!QFileInfo(path).isExecutable()) {
        return false;
    }
    return QProcess::startDetached(path, args, QFileInfo(path).absolutePath());
}

void QtProcessControl::ClosePort() {
    if (m_closePort) {
        m_closePort();
    }
}

void QtProcessControl::EndProgram(int status) {
    // C streams are flushed by hand because std::_Exit skips atexit handlers and static
    // destructors.
    std::fflush(nullptr);
    std::_Exit(status);
}

std::string OwnExecutableName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

}  // namespace veloran::platform
