#pragma once
// The QApplication of the widget tests (one per process, whichever test asks first), and helpers
// to drive modal dialogs from a timer.

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/qt_app.h"
#include "ui/guarded_application.h"

namespace veloran::uitest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "tests_ui";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *existing;
    }
    // The window program's own application object, so that tests run under its event guard.
    static auto* app = new ui::GuardedApplication(argc, argv);
    return *app;
}

/// Runs the event loop until done() or the time limit; returns done().
inline bool RunUntil(const std::function<bool()>& done, int limitMs) {
    App();
    return veloran::testing::RunUntil(done, limitMs);
}

/// Polls every 5 ms while it lives: act(QApplication::activeModalWidget()) until it returns true
/// once. Drives a modal dialog that a call under test opens and runs with exec().
class WhenModal {
  public:
    explicit WhenModal(std::function<bool(QWidget* modal)> act) : m_act(std::move(act)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_act(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_done = true;
            }
        });
        m_timer.start();
    }
    bool Done() const { return m_done; }

  private:
    std::function<bool(QWidget*)> m_act;
    QTimer m_timer;
    bool m_done = false;
};

/// A left mouse press and release at a point of a widget (its middle unless given), as a click
/// arrives.
inline void Click(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    const QPointF local(at.value_or(widget->rect().center()));
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace veloran::uitest
