// The window program's event guard: an exception thrown by an event handler is shown and the
// program goes on.

#include "ui/guarded_application.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/ui_app.h"

namespace veloran::ui {
namespace {

class ThrowingObject final : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            throw std::runtime_error("handler failed");
        }
        return QObject::event(e);
    }
};

TEST(GuardedApplication, ExceptionOfAnEventHandlerIsShownAndTheProgramGoesOn) {
    auto* app = dynamic_cast<GuardedApplication*>(&uitest::App());
    ASSERT_NE(app, nullptr);
    std::vector<std::string> shown;
    const auto previous = app->OnUnexpected;
    app->OnUnexpected = [&shown](const std::string& detail) { shown.push_back(detail); };

    ThrowingObject object;
    QEvent sent(QEvent::User);
    EXPECT_FALSE(QApplication::sendEvent(&object, &sent));
    // A posted event goes through the event loop the same way.
    QApplication::postEvent(&object, new QEvent(QEvent::User));
    QApplication::processEvents();
    app->OnUnexpected = previous;

    EXPECT_EQ(shown, (std::vector<std::string>{"handler failed", "handler failed"}));
}

}  // namespace
}  // namespace veloran::ui
