#pragma once
/// The window program's application object: no exception escapes an event handler. Qt cannot
/// carry an exception through its event loop, so one that reaches notify() is caught there, shown
/// (message 9067 with its detail) and the event counts as not handled; the step that threw
/// is abandoned and the program goes on.

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

namespace veloran::ui {

/// Told about every event the event loop delivers itself (not the events a handler sends while
/// it runs, nor those of a modal loop a handler opened): each is one step of the user's work.
class EventObserver {
  public:
    virtual ~EventObserver() = default;
    virtual void OutermostEventStarting(QObject* receiver, QEvent* event) = 0;
    /// After the event was handled, also when its handler threw. The receiver may be gone by
    /// then (compare it, never use it). Must not throw.
    virtual void OutermostEventDone(QObject* receiver, QEvent* event) = 0;
};

class GuardedApplication final : public QApplication {
  public:
    /// Installs the accessible names of the controls (InstallAccessibleNames) as well.
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Shows an exception's detail to the user; by default a message box with message 9067.
    std::function<void(const std::string& detail)> OnUnexpected = ShowUnexpected;

    /// The default of onUnexpected: a critical message box, message 9067 with the detail.
    static void ShowUnexpected(const std::string& detail);

    /// Observers are told in the order added; one must be removed before it goes.
    void AddObserver(EventObserver* observer);
    void RemoveObserver(EventObserver* observer);

  private:
    bool GuardedNotify(QObject* receiver, QEvent* event);

    std::vector<EventObserver*> m_observers;
    int m_depth = 0;
};

}  // namespace veloran::ui
