/*
 * Keeps the four embedded message lines as strings beside the image, and writes a line back into
 * RadioSetting.EmbMsg as soon as a key or a whole-text set changes it. The constructor and Reload
 * only copy out of the image; LineKey and SetLineText check the line, change the string, then
 * Store it.
 */
#include "features/message_presenter.h"

#include "channels/key_filter.h"

namespace veloran::features {

namespace {

// The only bounds check: Store indexes without one, so every public entry point must call this
// first.
bool ValidLine(int line) {
    return line >= 0 && line < static_cast<int>(model::kEmbMsgLines);
}

}  // namespace

void StoreEmbMsgLine(model::FixedText<16>& line, std::string_view text) {
    // substr cuts longer text to 16 characters before SetWithNul writes the stored form.
    line.SetWithNul(text.substr(0, kEmbMsgLineLength));
}

MessagePresenter::MessagePresenter(model::RadioData& data) : m_data(data) {
    Reload();
}

void MessagePresenter::Reload() {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        m_lines[i] = m_data.RadioSetting.EmbMsg.EmbMsgLine[i].Text();
    }
}

const std::string& MessagePresenter::Line(int line) const {
    // An out-of-range line gets a reference to this static empty string instead of reading past
    // the array.
    static const std::string kNone;
    return ValidLine(line) ? m_lines[static_cast<std::size_t>(line)] : kNone;
}

void MessagePresenter::Store(int line) {
    const auto i = static_cast<std::size_t>(line);
    StoreEmbMsgLine(m_data.RadioSetting.EmbMsg.EmbMsgLine[i], m_lines[i]);
}

KeyAction MessagePresenter::LineKey(int line, char32_t key) {
    if (!ValidLine(line)) {
        return KeyAction::Discarded;
    }
    if (key == channels::kKeyEnter) {
        return KeyAction::NextControl;
    }
    // False means the key was not taken (no room, or a refused character), so nothing is stored.
    if (!TypeFeatureKey(m_lines[static_cast<std::size_t>(line)], kEmbMsgLineLength,
                        FeatureKeys::MessageLine, key)) {
        return KeyAction::Discarded;
    }
    Store(line);
    return KeyAction::Changed;
}

void MessagePresenter::SetLineText(int line, std::string_view text) {
    if (!ValidLine(line)) {
        return;
    }
    m_lines[static_cast<std::size_t>(line)] =
        FilterFeatureText(text, kEmbMsgLineLength, FeatureKeys::MessageLine);
    Store(line);
}

}  // namespace veloran::features
