#include "ui/screen_reload.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/main_window_state.h"
#include "ui/dtmf_window.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/options_window.h"
#include "ui/radio_fre_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

/// The open screen of that name, or nullptr.
template <class Screen>
Screen* OpenScreen(const MainWindow& window, std::string_view name) {
    QMdiSubWindow* sub = window.FindChildWindow(Str(name));
    return sub != nullptr ? qobject_cast<Screen*>(sub->widget()) : nullptr;
}

}  // namespace

void ReloadOpenScreens(MainWindow& window, channels::ChannelContext& ctx) {
    QMdiArea* area = window.DocumentArea();
    const QPointer<QMdiSubWindow> active = area->activeSubWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus != nullptr && !window.isAncestorOf(focus)) {
        focus = nullptr;  // not ours to put back
    }
    std::vector<std::pair<QPointer<QMdiSubWindow>, QRect>> places;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        places.emplace_back(sub, sub->geometry());
    }

    ctx.NotifyImageReplaced();
    if (auto* options = OpenScreen<OptionsWindow>(window, shell::kScreenOptFeatures)) {
        options->Reload(ctx.data->ModelInfo.ModelName.Text());
    }
    if (auto* dtmf = OpenScreen<DtmfWindow>(window, shell::kScreenDtmf)) {
        dtmf->Reload();
    }
    if (auto* message = OpenScreen<MessageWindow>(window, shell::kScreenEmbMsg)) {
        message->Reload();
    }
    if (auto* radio = OpenScreen<RadioFreWindow>(window, shell::kScreenRadio)) {
        radio->Reload();
    }

    for (const auto& [sub, rect] : places) {
        if (sub != nullptr && sub->geometry() != rect) {
            sub->setGeometry(rect);
        }
    }
    if (active != nullptr && area->activeSubWindow() != active) {
        area->setActiveSubWindow(active);
    }
    if (focus != nullptr && QApplication::focusWidget() != focus && focus->isEnabled() &&
        focus->isVisible()) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace veloran::ui
