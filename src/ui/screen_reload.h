#pragma once
/// Showing a replaced image in the screens that are open (after an undo or a redo).

#include "channels/channel_write.h"

namespace veloran::ui {

class MainWindow;

/// After the working image under ctx (ctx.data) was replaced as a whole, makes every open screen
/// of window show it: the channel grid and channel dialog (ctx.NotifyImageReplaced; both stay on
/// their row, a channel that is gone shows as an empty row), then every registered screen open
/// (EditorScreen::Reload, in the order they were opened): the optional features screen (for the
/// model of the image's ModelInfo), the DTMF, embedded message and FM radio screens.
///
/// Nothing is written to the image: the screens show what their opening would show, without the
/// store-backs an opening makes. Text typed but not yet stored is dropped (store it first). The
/// focus stays on the control that had it while that control can still take it, the active
/// child window and the child windows' geometry stay. Closed screens stay closed. The radio
/// information screen is not touched: it shows the last radio read, not the image.
void ReloadOpenScreens(MainWindow& window, channels::ChannelContext& ctx);

}  // namespace veloran::ui
