#pragma once
// A QCoreApplication for tests that run Qt event loops; created on first use, kept for the run.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace veloran::testing {

inline QCoreApplication& TestApp() {
    static int argc = 1;
    static char name[] = "tests_platform";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() != nullptr
                                       ? QCoreApplication::instance()
                                       : new QCoreApplication(argc, argv);
    return *app;
}

/// Runs the event loop until done() or the time limit; returns done(). done() is checked every
/// 2 ms and the loop sleeps in between.
inline bool RunUntil(const std::function<bool()>& done, int limitMs) {
    TestApp();
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

}  // namespace veloran::testing
