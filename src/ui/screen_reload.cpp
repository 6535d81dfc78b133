/*
 * Redraws every open screen after the image under ctx was replaced, while keeping the user's
 * place. It records the active child window, the focused widget and each child window's geometry,
 * has the channel context and each open editor screen reload, then puts back whatever the reloads
 * changed. Each saved widget is held by a QPointer, so one deleted during a reload is skipped
 * rather than touched.
 */
#include "ui/screen_reload.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <utility>
#include <vector>

#include "ui/editor_screen.h"
#include "ui/main_window.h"

namespace veloran::ui {

void ReloadOpenScreens(MainWindow& window, channels::ChannelContext& ctx) {
    QMdiArea* area = window.DocumentArea();
    const QPointer<QMdiSubWindow> active = area->activeSubWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    // A focus widget outside this window is dropped, so the restore below never pulls the focus
    // over from another top-level window.
    if (focus != nullptr && !window.isAncestorOf(focus)) {
        focus = nullptr;  // not ours to put back
    }
    std::vector<std::pair<QPointer<QMdiSubWindow>, QRect>> places;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        places.emplace_back(sub, sub->geometry());
    }

    ctx.NotifyImageReplaced();  // the channel grid and dialog
    for (EditorScreen* screen : OpenEditorScreens(*area)) {
        screen->Reload();
    }

    for (const auto& [sub, rect] : places) {
        // Geometry is set only where a reload changed it, so child windows that did not move get
        // no extra resize.
        if (sub != nullptr && sub->geometry() != rect) {
            sub->setGeometry(rect);
        }
    }
    if (active != nullptr && area->activeSubWindow() != active) {
        area->setActiveSubWindow(active);
    }
    // The old focus widget gets the focus back only if a reload has not made it disabled or
    // hidden.
    if (focus != nullptr && QApplication::focusWidget() != focus && focus->isEnabled() &&
        focus->isVisible()) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace veloran::ui
