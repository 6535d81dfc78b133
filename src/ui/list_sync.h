#pragma once
/// Drawing a presenter's choice list into a combo box, shared by the screens.

#include <QString>
#include <vector>

#include "channels/channel_lists.h"

class QComboBox;

namespace veloran::ui {

/// The text of a list entry: its message in the language in force, or its literal.
QString ShownTextOf(const channels::ShownText& text);

/// Shows entries with selected chosen (-1: none) and enabled in box, without emitting signals.
/// The entries are refilled only when they differ from shown (what box holds), which then takes
/// them.
void SyncComboBox(QComboBox* box, std::vector<channels::ShownText>& shown,
                  const std::vector<channels::ShownText>& entries, int selected, bool enabled);

}  // namespace veloran::ui
