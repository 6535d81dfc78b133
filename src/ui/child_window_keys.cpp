#include "ui/child_window_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace veloran::ui {

namespace {

/// Watches the key presses that reach the child window unhandled by the control that has the
/// focus (key events travel up through the parents until one takes them).
class ChildWindowKeys final : public QObject {
  public:
    ChildWindowKeys(QMdiArea& area, QMdiSubWindow& sub) : QObject(&sub), m_area(&area), m_sub(sub) {
        sub.installEventFilter(this);
        const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
        auto* close = new QShortcut(closeKey, &sub);
        close->setContext(Qt::WidgetWithChildrenShortcut);
        connect(close, &QShortcut::activated, &sub, &QMdiSubWindow::close);
        // The Close item of the window's own menu has the key as well, for the whole main window:
        // with two child windows open, that made the key ambiguous and it did nothing. The item
        // keeps showing it, and takes it only while its menu is open.
        if (QMenu* menu = sub.systemMenu()) {
            for (QAction* action : menu->actions()) {
                if (action->shortcuts().contains(closeKey)) {
                    action->setShortcutContext(Qt::WidgetShortcut);
                }
            }
        }
    }

    /// The window is going: once it is gone (and the area has settled which window is active),
    /// the one that was in front before it takes the focus.
    /// When the whole area is being destroyed, it is no longer an area here (qobject_cast says so
    /// safely, where a cast of the pointer would not be), and nothing is left to focus.
    ~ChildWindowKeys() override {
        QMdiArea* const area = Area();
        if (area == nullptr) {
            return;
        }
        QPointer<QObject> alive = area;
        QPointer<QMdiSubWindow> before = m_before;
        QTimer::singleShot(0, area, [alive, before] {
            if (auto* stillArea = qobject_cast<QMdiArea*>(alive.data())) {
                FocusFrontChildWindow(*stillArea, before);
            }
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_sub) {
            return false;
        }
        QMdiArea* const area = Area();
        if (event->type() == QEvent::Close && area != nullptr) {
            // The area brings another window forward by its own order; the one in front before
            // this one is noted now, while the history still holds it.
            const auto history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
            m_before = nullptr;
            for (QMdiSubWindow* other : history) {
                if (other != &m_sub && other->isVisible() && !other->isMinimized()) {
                    m_before = other;
                }
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier) {
            return false;
        }
        if (key->key() == Qt::Key_Escape) {
            m_sub.close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (button != nullptr && m_sub.isAncestorOf(button) && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

  private:
    /// The area while it is one: during its destruction it is only a QObject any more.
    QMdiArea* Area() const { return qobject_cast<QMdiArea*>(m_area.data()); }

    QPointer<QObject> m_area;
    QMdiSubWindow& m_sub;
    QPointer<QMdiSubWindow> m_before;
};

/// A control that can have the focus now.
bool Takes(const QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

}  // namespace

void InstallChildWindowKeys(QMdiArea& area, QMdiSubWindow& sub) {
    new ChildWindowKeys(area, sub);
}

void FocusFrontChildWindow(QMdiArea& area, QMdiSubWindow* front) {
    if (front == nullptr || !area.subWindowList().contains(front)) {
        front = area.activeSubWindow();
    }
    if (front == nullptr) {
        const auto windows = area.subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = windows.rbegin(); it != windows.rend() && front == nullptr; ++it) {
            if ((*it)->isVisible() && !(*it)->isMinimized()) {
                front = *it;
            }
        }
    }
    if (front == nullptr || front->widget() == nullptr) {
        return;
    }
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && front->isAncestorOf(focus)) {
        return;  // the focus is already inside it
    }
    area.setActiveSubWindow(front);
    QWidget* screen = front->widget();
    QWidget* target = screen->focusWidget();
    if (target == screen || !Takes(target)) {
        // The control that had the focus is gone or hidden: the first one that takes it.
        target = nullptr;
        for (QWidget* next = screen->nextInFocusChain(); next != screen && target == nullptr;
             next = next->nextInFocusChain()) {
            if (screen->isAncestorOf(next) && Takes(next) &&
                (next->focusPolicy() & Qt::TabFocus) != 0) {
                target = next;
            }
        }
    }
    if (target != nullptr) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace veloran::ui
