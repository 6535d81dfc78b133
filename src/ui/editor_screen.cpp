/*
 * Helpers every editor screen shares: finding the registered screens among the document area's
 * child windows, committing their pending input, opening a screen or its help through the main
 * window, building the Help and Close row, closing a screen, and detaching it from its controls. A
 * child window counts as a registered screen only when its widget derives from EditorScreen.
 */
#include "ui/editor_screen.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <utility>

#include "ui/main_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {

// dynamic_cast is used because EditorScreen is not a QObject; a child window whose widget does not
// derive from it yields nullptr.
EditorScreen* ScreenOf(const QMdiSubWindow* sub) {
    return sub != nullptr ? dynamic_cast<EditorScreen*>(sub->widget()) : nullptr;
}

std::vector<EditorScreen*> OpenEditorScreens(const QMdiArea& area) {
    std::vector<EditorScreen*> screens;
    // CreationOrder keeps the order independent of which child window is active, so screens are
    // visited oldest first.
    for (const QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder)) {
        if (EditorScreen* screen = ScreenOf(sub)) {
            screens.push_back(screen);
        }
    }
    return screens;
}

void CommitOpenScreens(const QMdiArea& area) {
    for (EditorScreen* screen : OpenEditorScreens(area)) {
        screen->CommitEdit();
    }
}

QMdiSubWindow* ShowChildScreen(MainWindow& window, std::string_view name,
                               const std::function<QWidget*()>& create) {
    return window.ShowChildWindow(Str(name), create);
}

void ShowScreenHelp(MainWindow& window, int topic) {
    window.ShowContextHelp(topic);
}

HelpCloseRow MakeHelpCloseRow(QWidget& screen, std::function<void()> help) {
    HelpCloseRow row;
    row.Help = new QPushButton(&screen);
    row.Help->setObjectName("CommandHelp");
    row.Help->setAutoDefault(false);
    QObject::connect(row.Help, &QPushButton::clicked, &screen, std::move(help));
    row.Close = new QPushButton(&screen);
    row.Close->setObjectName("CommandClose");
    row.Close->setAutoDefault(false);
    // The lambda holds screen by reference; because screen is also the connection's context, the
    // connection ends when screen is destroyed.
    QObject::connect(row.Close, &QPushButton::clicked, &screen, [&screen] { CloseScreen(screen); });
    row.Layout = new QHBoxLayout;
    row.Layout->addStretch(1);
    row.Layout->addWidget(row.Help);
    row.Layout->addWidget(row.Close);
    return row;
}

void CloseScreen(QWidget& screen) {
    // A screen inside the document area is closed through its child window, so the whole frame
    // goes; a standalone screen closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen.parentWidget())) {
        sub->close();
    } else {
        screen.close();
    }
}

void ReleaseControls(QWidget& screen) {
    // findChildren searches recursively, so controls on nested pages and inside nested widgets are
    // covered as well.
    for (QObject* control : screen.findChildren<QObject*>()) {
        control->removeEventFilter(&screen);
        QObject::disconnect(control, nullptr, &screen, nullptr);
    }
}

void ChainTabOrder(const std::vector<QWidget*>& order, QObject* filter) {
    // The condition i + 1 < size also holds for an empty order; a single control gets no tab order
    // but still gets the filter.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
    if (filter != nullptr) {
        for (QWidget* control : order) {
            control->installEventFilter(filter);
        }
    }
}

}  // namespace veloran::ui
