/*
 * Shows and edits the FM memory grid. m_cells holds each row's shown text (index = row, 0 unused)
 * and m_editor the text of the entered row. RadioFreList is read by ShowMemory and written only by
 * StoreEdit. StoreEdit runs when the editor is left, before another cell is entered and once on
 * Close (or from the destructor): it validates with CheckRadioFre, stores the text without its
 * point and calls CheckRefs. After Close every command is ignored.
 */
#include "features/radio_fre_presenter.h"

#include "channels/key_filter.h"
#include "codec/frequency.h"
#include "codec/message_ids.h"
#include "codec/number.h"
#include "features/field_schema.h"

namespace veloran::features {

namespace {

bool IsMemoryRow(int row) {
    return row >= 1 && row <= static_cast<int>(model::kFmMemories);
}

}  // namespace

double StepRadio(double rRadioFre) {
    std::int64_t n = codec::RoundHalfEven(rRadioFre * 100);
    // Adding 5 before the second modulo keeps the remainder in 0..4 for a negative n. For example,
    // 87.57 gives 8757 and a remainder of 2, so the result is 87.55.
    const std::int64_t r = ((n % 5) + 5) % 5;
    n -= r;
    if (r > 2) {
        n += 5;
    }
    return static_cast<double>(n) / 100;
}

std::string CheckRadioFre(std::string_view rStr) {
    // An empty entry stays empty so that StoreEdit marks the memory unused, rather than clamping
    // it to 76.
    if (rStr.empty()) {
        return {};
    }
    double v = kRadioLowMhz;
    if (const auto value = codec::ParseNumber(rStr)) {
        // Clamping happens before stepping: 120 gives 108 and 50 gives 76, and only a value inside
        // the band is put on the raster.
        v = *value < kRadioLowMhz    ? kRadioLowMhz
            : *value > kRadioHighMhz ? kRadioHighMhz
                                     : StepRadio(*value);
    }
    return codec::FormatFixed(v, 5, 3);
}

std::string GetSaveRadioFreData(std::string_view rStr) {
    const std::size_t point = rStr.find('.');
    if (point == std::string_view::npos) {
        // Only the first point is removed.
        return std::string(rStr);
    }
    return std::string(rStr.substr(0, point)) + std::string(rStr.substr(point + 1));
}

RadioFrePresenter::RadioFrePresenter(channels::ChannelContext& ctx) : m_ctx(ctx) {
    Reload();
}

void RadioFrePresenter::Reload() {
    // Row 0 holds the headings, so only rows 1..20 are filled from the image.
    for (int row = 1; row < kRadioRows; ++row) {
        m_cells[static_cast<std::size_t>(row)] = ShowMemory(row);
    }
    // The editor is refreshed only once a cell has been entered, so a leave after an undo stores
    // the restored value.
    if (IsMemoryRow(m_row)) {
        m_editor = m_cells[static_cast<std::size_t>(m_row)].substr(0, kRadioEditorMaxLength);
    }
}

RadioFrePresenter::~RadioFrePresenter() {
    Close();
}

ShownText RadioFrePresenter::Heading(int col) {
    const auto columns = FmColumns();
    return ShownText::Message(columns[col == 0 ? 0 : 1].HeadingId);
}

const std::string& RadioFrePresenter::FreCell(int row) const {
    static const std::string kNone;
    return IsMemoryRow(row) ? m_cells[static_cast<std::size_t>(row)] : kNone;
}

std::string RadioFrePresenter::ShowMemory(int row) const {
    const model::RadioFreInfo& memory = m_ctx.Data->RadioFreList[static_cast<std::size_t>(row - 1)];
    // A nonzero mark means the memory is unused, and it shows as an empty cell.
    if (memory.RadioFreMark != 0) {
        return {};
    }
    return codec::StoredFreToShow(memory.RadioFre.Text(), *m_ctx.Band, *m_ctx.Reporter);
}

void RadioFrePresenter::StoreEdit() {
    if (!IsMemoryRow(m_row)) {
        return;  // no cell entered yet
    }
    const std::string t = CheckRadioFre(m_editor);
    model::RadioFreInfo& memory = m_ctx.Data->RadioFreList[static_cast<std::size_t>(m_row - 1)];
    // An empty result marks the memory unused and stores an empty frequency. The cell is then
    // re-shown from the stored text, so the grid displays the normalised value rather than what
    // was typed.
    memory.RadioFreMark = t.empty() ? 1 : 0;
    memory.RadioFre.Set(GetSaveRadioFreData(t));
    m_cells[static_cast<std::size_t>(m_row)] =
        t.empty() ? std::string()
                  : codec::StoredFreToShow(memory.RadioFre.Text(), *m_ctx.Band, *m_ctx.Reporter);
    // This lets an open optional features screen re-select its current FM memory after the change.
    m_ctx.CheckRefs();
}

void RadioFrePresenter::EnterCell(int row, int col) {
    if (m_closed || !IsMemoryRow(row) || col != 1) {
        return;
    }
    // The previous row is stored before the position moves; entering the same row again stores it
    // and reloads the editor from the stored text.
    StoreEdit();
    m_row = row;
    m_col = col;
    m_editor = m_cells[static_cast<std::size_t>(row)].substr(0, kRadioEditorMaxLength);
}

bool RadioFrePresenter::RevertEditor() {
    if (!EditorVisible() || m_closed) {
        return false;
    }
    const std::string stored =
        m_cells[static_cast<std::size_t>(m_row)].substr(0, kRadioEditorMaxLength);
    // Returning false when nothing differs lets the screen handle Escape itself.
    if (m_editor == stored) {
        return false;
    }
    m_editor = stored;
    return true;
}

KeyAction RadioFrePresenter::EditorKey(char32_t key) {
    if (!EditorVisible() || m_closed) {
        return KeyAction::Discarded;
    }
    if (key == channels::kKeyEnter) {
        // Moving on stores the current row, and from the last memory it wraps to row 1.
        EnterCell(m_row == static_cast<int>(model::kFmMemories) ? 1 : m_row + 1);
        return KeyAction::NextControl;
    }
    return TypeFeatureKey(m_editor, kRadioEditorMaxLength, FeatureKeys::FmFrequency, key)
               ? KeyAction::Changed
               : KeyAction::Discarded;
}

void RadioFrePresenter::SetEditorText(std::string_view text) {
    if (EditorVisible() && !m_closed) {
        m_editor = FilterFeatureText(text, kRadioEditorMaxLength, FeatureKeys::FmFrequency);
    }
}

void RadioFrePresenter::LeaveEditor() {
    if (!m_closed) {
        StoreEdit();
    }
}

void RadioFrePresenter::Close() {
    // m_closed keeps the destructor from storing a second time after an explicit Close.
    if (!m_closed) {
        StoreEdit();
        m_closed = true;
    }
}

}  // namespace veloran::features
