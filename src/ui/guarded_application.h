#pragma once
/// The window program's application object: no exception escapes an event handler. Qt cannot
/// carry an exception through its event loop, so one that reaches notify() is caught there, shown
/// (message 9067 followed by its detail) and the event counts as not handled; the step that threw
/// is abandoned and the program goes on.

#include <QApplication>
#include <functional>
#include <string>

namespace veloran::ui {

class GuardedApplication final : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;

    /// Shows an exception's detail to the user; by default a message box with message 9067.
    std::function<void(const std::string& detail)> onUnexpected = ShowUnexpected;

    /// The default of onUnexpected: a critical message box, message 9067 and the detail.
    static void ShowUnexpected(const std::string& detail);
};

}  // namespace veloran::ui
