#pragma once
/// The document as a printed report: the channel table with every channel field, one row per
/// channel that exists (memory channels by number, then the VFO), and the radio-wide settings of
/// the optional features, DTMF, embedded message and FM radio screens, each under its screen's
/// caption with its label. Every value is the text its screen shows for it, worked out on a copy
/// of the document, which is never changed: a channel field the grid shows as the grid shows it
/// (Scan Skip as "Yes" / "No"), the other channel fields as the channel dialog does, the settings
/// as the feature screens do.

#include <string>
#include <vector>

#include "channels/channel_write.h"
#include "model/document.h"
#include "shell/main_window_state.h"

namespace veloran::shell {

/// Columns of the channel table: the channel number and the 21 channel fields.
inline constexpr int kReportChannelColumns = 22;

struct ReportSetting {
    std::string Label;
    std::string Value;
};

struct ReportSection {
    std::string Title;
    std::vector<ReportSetting> Settings;
};

struct DocumentReport {
    std::string DocumentName;  ///< the file name part of DocFileName
    std::string Model;         ///< CurModel
    std::string Band;          ///< FreBandText
    /// kReportChannelColumns headings; the transmit column is headed as the shift while the
    /// UseOffset habit is on, as the dialog heads it.
    std::vector<std::string> ChannelHeadings;
    /// One row of kReportChannelColumns texts per existing channel; the grid's columns as the grid
    /// shows them, the dialog's check boxes as message 27575 / 27576 ("On" / "Off"), the VFO
    /// numbered by message 27570.
    std::vector<std::vector<std::string>> ChannelRows;
    std::vector<ReportSection> Sections;
};

/// Builds the report. habits decides the transmit column (UseOffset); the DTMF section is
/// included only when dtmfOffered (the window offers the DTMF screen).
DocumentReport BuildDocumentReport(const model::Document& doc, const channels::HabitData& habits,
                                   bool dtmfOffered, const TextLookup& text);

}  // namespace veloran::shell
