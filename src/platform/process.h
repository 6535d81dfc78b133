#pragma once
/// Starting another program version and ending this one (the hand-over of a data file).

#include <functional>

#include "model/version_table.h"

namespace veloran::platform {

/// Starts programs with QProcess::startDetached and an argument list (never through a shell) and
/// ends this process at once with std::_Exit, so that no exit step of the window runs.
class QtProcessControl final : public model::ProcessControl {
  public:
    /// closePort closes the serial port when it is open (may be empty).
    explicit QtProcessControl(std::function<void()> closePort = {})
        : m_closePort(std::move(closePort)) {}
    bool StartProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments) override;
    void ClosePort() override;
    void EndProgram(int status) override;

  private:
    std::function<void()> m_closePort;
};

/// This program's own executable file name (such as "veloran" or "veloran-cli"). Needs a
/// QCoreApplication.
std::string OwnExecutableName();

}  // namespace veloran::platform
