/*
 * Shows a frameless splash picture, centred on the primary screen, for kShowMs, then emits
 * Finished and closes; a click ends it early. Finish is guarded by m_finished, so the timer and a
 * click together still emit Finished only once.
 */
#include "ui/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace veloran::ui {

namespace {
constexpr QSize kPictureSize(520, 320);
}

SplashWindow::SplashWindow(const QString& picturePath, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    // The window is deleted once it closes, so callers should not hold on to it after Finished.
    setAttribute(Qt::WA_DeleteOnClose);
    m_picture = new QLabel(this);
    m_picture->setObjectName("picLogo");
    QPixmap picture(picturePath);
    // A picture that fails to load leaves a blank label of 520 by 320, so the window still has its
    // size.
    m_picture->setFixedSize(picture.isNull() ? kPictureSize : picture.size());
    m_picture->setPixmap(picture);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShowMs);
    connect(&m_timer, &QTimer::timeout, this, &SplashWindow::Finish);
}

void SplashWindow::Start() {
    // The window is sized before it is centred, so that rect() gives its final size for the offset
    // from the screen's centre.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    m_timer.start();
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Finish();
}

void SplashWindow::Finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_timer.stop();
    emit Finished();
    close();
}

}  // namespace veloran::ui
