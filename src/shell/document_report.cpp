/*
 * Builds a DocumentReport, a printable picture of one document, from the same presenters that
 * drive the screens, so each value reads as the user sees it. BuildDocumentReport fills in the
 * name, model and band, then a channel table and a list of titled sections. The channel rows start
 * as the channel dialog shows them; the columns the grid also shows are then overwritten with the
 * grid's text. The options, DTMF, message and FM sections each pair a caption with a value looked
 * up through features::GetSetting.
 */
#include "shell/document_report.h"

#include "channels/dialog_presenter.h"
#include "channels/grid_presenter.h"
#include "codec/message_ids.h"
#include "features/dtmf_presenter.h"
#include "features/named_settings.h"
#include "model/report.h"

namespace veloran::shell {

namespace {

// A nonzero MessageId wins over the literal Text.
std::string TextOf(const channels::ShownText& shown, const TextLookup& text) {
    return shown.MessageId == 0 ? shown.Text : text(shown.MessageId);
}

std::string OnOff(bool on, const TextLookup& text) {
    return text(on ? msg::ReportOn : msg::ReportOff);
}

/// The report's columns that the channel grid shows too, with the grid's column.
constexpr std::pair<int, int> kGridColumns[] = {
    {1, channels::kColRxFre},     {2, channels::kColTxFre},   {3, channels::kColName},
    {4, channels::kColRxTone},    {5, channels::kColTxTone},  {6, channels::kColTxPower},
    {7, channels::kColOptSignal}, {9, channels::kColSpacing}, {14, channels::kColScanSkip}};

// Rows hold, in order: the channel number, receive, transmit, name, one entry per dialog list, one
// On/Off per check box, then the ID code. Each row lines up with ChannelHeadings.
void AddChannelTable(DocumentReport& report, const model::Document& doc,
                     const channels::HabitData& habits, const TextLookup& text) {
    // The context and presenters work on this copy, so selecting channels never touches
    // doc.Working.
    model::RadioData copy = doc.Working;
    model::SilentReporter reporter;
    channels::ChannelContext ctx(copy, doc.Band, reporter);
    ctx.Habits = habits;
    channels::ChannelDialogPresenter dialog(ctx);
    const channels::GridPresenter grid(ctx);

    // The headings follow the dialog's transmit label, so they match the Tx column the dialog
    // fills.
    for (int id : channels::DialogHeadings(dialog.TxLabelId())) {
        report.ChannelHeadings.push_back(text(id));
    }

    // Channels run by number up to the VFO, and numbers with no slot in the document are skipped,
    // so the row count equals the channels present.
    for (int chNo = 1; chNo <= static_cast<int>(model::kVfoChNo); ++chNo) {
        if (model::FindChannel(doc.Working, chNo) < 0) {
            continue;
        }
        // SelectChannel takes a 0-based index: channel 5 is index 4.
        dialog.SelectChannel(chNo - 1);
        std::vector<std::string> row;
        row.push_back(chNo == static_cast<int>(model::kVfoChNo) ? text(msg::ReportVfo)
                                                                : std::to_string(chNo));
        row.push_back(dialog.Rx().Text);
        row.push_back(dialog.Tx().Text);
        std::string name;
        for (int box = 0; box < channels::kDialogNameBoxes; ++box) {
            name += dialog.NameBox(box).Text;
        }
        row.push_back(name);
        // A list whose selection is outside its entries, such as -1 or past the end, gives an
        // empty cell rather than an out-of-range read.
        for (int list = 0; list < channels::kDialogListCount; ++list) {
            const auto& state = dialog.List(static_cast<channels::DialogList>(list));
            const bool chosen =
                state.Selected >= 0 && state.Selected < static_cast<int>(state.Entries.size());
            row.push_back(
                chosen ? TextOf(state.Entries[static_cast<std::size_t>(state.Selected)], text)
                       : std::string());
        }
        for (int check = 0; check < channels::kDialogCheckCount; ++check) {
            row.push_back(
                OnOff(dialog.Check(static_cast<channels::DialogCheck>(check)).Checked, text));
        }
        row.push_back(dialog.IdCode().Text);
        // Where the grid shows a field, the report prints the grid's text (Scan Skip "Yes" and
        // "No" rather than the dialog's check box).
        for (const auto& [column, gridColumn] : kGridColumns) {
            // This relies on the row layout above: report column 4 is the first dialog list
            // (receive tone), and column 14 falls among the check boxes.
            row[static_cast<std::size_t>(column)] = TextOf(grid.Cell(chNo, gridColumn), text);
        }
        report.ChannelRows.push_back(std::move(row));
    }
}

/// A setting's value as its screen shows it.
std::string SettingValue(const model::Document& doc, std::string_view name,
                         const TextLookup& text) {
    return features::GetSetting(doc, name, text).Value;
}

/// The settings of a block that its screen shows, each under its caption (its name when it has
/// none); check boxes as On / Off.
void AddShownSettings(ReportSection& section, const std::vector<features::ShownSetting>& shown,
                      const TextLookup& text) {
    // A zero LabelId falls back to the setting's name. For check boxes only the value "1" reads
    // On; anything else reads Off.
    for (const features::ShownSetting& setting : shown) {
        section.Settings.push_back(
            {setting.LabelId != 0 ? text(setting.LabelId) : std::string(setting.Name),
             setting.Control == features::ControlKind::Check ? OnOff(setting.Value == "1", text)
                                                             : setting.Value});
    }
}

ReportSection OptionsSection(const model::Document& doc, const TextLookup& text) {
    ReportSection section{text(msg::OptCaption), {}};
    AddShownSettings(section, features::ShownOptionSettings(doc, text), text);
    return section;
}

ReportSection DtmfSection(const model::Document& doc, const TextLookup& text) {
    ReportSection section{text(msg::DtmfCaption), {}};
    AddShownSettings(section, features::ShownDtmfSettings(doc, text), text);
    for (int box = 0; box < features::kDtmfCodeBoxes; ++box) {
        const features::DtmfCodeDef code = features::DtmfCodeOf(box);
        std::string label = TextOf(code.Label, text);
        if (code.Page == 2) {  // the auto-dial memories are labelled by their number alone
            label = text(msg::DtmfAutoDialMemory) + " " + label;
        }
        section.Settings.push_back({label, SettingValue(doc, code.Name, text)});
    }
    return section;
}

/// A text block's boxes (the message lines, the FM memories), each under its caption.
ReportSection TextSection(const model::Document& doc, int captionId, features::TextBlock block,
                          const TextLookup& text) {
    ReportSection section{text(captionId), {}};
    for (const features::TextFieldDef& def : features::TextFields(block)) {
        section.Settings.push_back(
            {features::TextFieldCaption(def, text), SettingValue(doc, def.Name, text)});
    }
    return section;
}

}  // namespace

// The document name comes from the same MainWindowState logic the window uses for its title. The
// DTMF section is added only when dtmfOffered is set. Otherwise the sections run options,
// messages, then FM memories.
DocumentReport BuildDocumentReport(const model::Document& doc, const channels::HabitData& habits,
                                   bool dtmfOffered, const TextLookup& text) {
    DocumentReport report;
    MainWindowState names;
    names.SetDocument(doc.CurModel, doc.Band.FreBandText, doc.DocFileName);
    report.DocumentName = names.FileNamePart();
    report.Model = doc.CurModel;
    report.Band = doc.Band.FreBandText;
    AddChannelTable(report, doc, habits, text);
    report.Sections.push_back(OptionsSection(doc, text));
    if (dtmfOffered) {
        report.Sections.push_back(DtmfSection(doc, text));
    }
    report.Sections.push_back(
        TextSection(doc, msg::EmgCaption, features::TextBlock::Message, text));
    report.Sections.push_back(
        TextSection(doc, msg::FmCaption, features::TextBlock::FmMemory, text));
    return report;
}

}  // namespace veloran::shell
