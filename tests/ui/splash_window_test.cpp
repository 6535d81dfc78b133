// The splash window.

#include "ui/splash_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include "dialog_test_support.h"

namespace veloran::ui {
namespace {

using dialogtest::DialogsTest;

// Clicking the picture label ends the splash once. The image path does not exist, so this also
// shows that the label is built and clickable without a picture.
TEST_F(DialogsTest, SplashFinishesOnceWhenClicked) {
    SplashWindow* splash = new SplashWindow("/nonexistent/StartE.jpg");
    int finished = 0;
    QObject::connect(splash, &SplashWindow::Finished, [&finished] { ++finished; });
    splash->Start();
    auto* picture = splash->findChild<QLabel*>("picLogo");
    ASSERT_NE(picture, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splash, &press);
    EXPECT_EQ(finished, 1);
    // Flushes the deferred deletes at once, so the splash is gone before the test returns and
    // cannot reach a later test's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // it deletes itself
}

}  // namespace
}  // namespace veloran::ui
