/*
 * Checks BuildDocumentReport, which turns a document, the grid habits, a flag for the DTMF section
 * and a text lookup into a printable report: a heading line, a channel table of heading and row
 * cells, and titled sections of label and value settings. FakeText renders each message number as
 * '#' and the number, so report text can be compared with message ids directly, and Section and
 * Value find parts of the report by that text. The tests hold channel cells against the channel
 * grid's own rendering, check the settings sections and their DTMF switch, and compare a full
 * plain-text rendering with stored expected files in both shipped languages.
 */
#include "shell/document_report.h"

#include "codec/message_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "channels/grid_presenter.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "shell/lang_text.h"
#include "shell/sample_radio.h"

namespace veloran::shell {
namespace {

// Gives '#' followed by the id, e.g. 42 gives "#42"; distinct ids give distinct texts, so the
// message behind a heading or cell can be read back from it.
std::string FakeText(int id) {
    return "#" + std::to_string(id);
}

// Returns the first section whose title equals the rendered caption id, or null when the report
// has none; the DTMF test relies on null to see that a section was left out.
const ReportSection* Section(const DocumentReport& report, int captionId) {
    for (const auto& section : report.Sections) {
        if (section.Title == FakeText(captionId)) {
            return &section;
        }
    }
    return nullptr;
}

std::string Value(const ReportSection& section, const std::string& label) {
    for (const auto& setting : section.Settings) {
        if (setting.Label == label) {
            return setting.Value;
        }
    }
    return "<none>";
}

// The heading names only the file part of DocFileName, and every row must have exactly as many
// cells as there are headings.
TEST(DocumentReport, ChannelTableHasEveryFieldOfEveryChannelAsTheDialogShowsIt) {
    model::Document doc = SampleRadioDocument();
    doc.DocFileName = "/home/u/radios/club.dat";
    const DocumentReport report = BuildDocumentReport(doc, {}, true, FakeText);
    EXPECT_EQ(report.DocumentName, "club.dat");
    EXPECT_EQ(report.Model, "ZT515");
    EXPECT_EQ(report.Band, "400 - 470 MHz");

    // With default habits the transmit column at index 2 is headed as a frequency; the shift test
    // below shows the other heading.
    ASSERT_EQ(report.ChannelHeadings.size(), static_cast<std::size_t>(kReportChannelColumns));
    EXPECT_EQ(report.ChannelHeadings[0], FakeText(msg::DialogChannel));
    EXPECT_EQ(report.ChannelHeadings[2], FakeText(msg::DialogTxFrequency));
    EXPECT_EQ(report.ChannelHeadings.back(), FakeText(msg::DialogIdCode));

    // Twelve memory channels, then the VFO.
    ASSERT_EQ(report.ChannelRows.size(), 13u);
    for (const auto& row : report.ChannelRows) {
        EXPECT_EQ(row.size(), static_cast<std::size_t>(kReportChannelColumns));
    }
    const auto& second = report.ChannelRows[1];  // channel 2: 462.55, +5 MHz, 100.0 both ways
    // Frequencies are printed with five decimals: 462.55 plus the +5 MHz shift gives 467.55000 in
    // the transmit column.
    EXPECT_EQ(second[0], "2");
    EXPECT_EQ(second[1], "462.55000");
    EXPECT_EQ(second[2], "467.55000");
    EXPECT_EQ(second[3], "RPT1");
    EXPECT_EQ(second[4], "100.0");
    EXPECT_EQ(second[5], "100.0");
    // Scan Skip as the grid says it; the check boxes the grid does not show as the dialog's.
    EXPECT_EQ(report.ChannelRows[9][14], FakeText(msg::GridYes));  // channel 10 skips scan
    EXPECT_EQ(second[14], FakeText(msg::GridNo));
    // Index 15 is a column the grid does not show, so its off state uses the report's own word
    // rather than the grid's No.
    EXPECT_EQ(second[15], FakeText(msg::ReportOff));
    // The last row is the VFO, with the VFO word in place of a channel number.
    EXPECT_EQ(report.ChannelRows.back()[0], FakeText(msg::ReportVfo));
}

// For both values of the UseOffset habit, builds the report and a GridPresenter with the same
// habits, then compares every mapped cell, so the report must render these columns exactly as the
// grid does.
TEST(DocumentReport, EveryFieldTheGridShowsIsPrintedAsTheGridShowsIt) {
    // The report's column of each grid column.
    const std::pair<int, int> columns[] = {
        {channels::kColRxFre, 1},     {channels::kColTxFre, 2},   {channels::kColName, 3},
        {channels::kColRxTone, 4},    {channels::kColTxTone, 5},  {channels::kColTxPower, 6},
        {channels::kColOptSignal, 7}, {channels::kColSpacing, 9}, {channels::kColScanSkip, 14}};
    for (const bool useOffset : {false, true}) {
        SCOPED_TRACE(useOffset ? "shift" : "frequency");
        model::Document doc = SampleRadioDocument();
        channels::HabitData habits;
        habits.UseOffset = useOffset;
        const DocumentReport report = BuildDocumentReport(doc, habits, true, FakeText);

        // The grid is built over a copy of the working data, and SilentReporter keeps any messages
        // from being shown during the comparison.
        model::RadioData copy = doc.Working;
        model::SilentReporter silent;
        channels::ChannelContext ctx(copy, doc.Band, silent);
        ctx.Habits = habits;
        const channels::GridPresenter grid(ctx);
        std::size_t at = 0;
        // Grid rows are walked from 1, skipping locations without a channel; `at` counts report
        // rows, so the nth used location is matched with the nth report row, and the check after
        // the loop proves the report has no extra rows.
        for (int row = 1; row < channels::kGridRows; ++row) {
            if (model::FindChannel(doc.Working, row) < 0) {
                continue;
            }
            ASSERT_LT(at, report.ChannelRows.size());
            for (const auto& [gridColumn, column] : columns) {
                const channels::ShownText& cell = grid.Cell(row, gridColumn);
                // A grid cell carries either literal text or a message id; the expected report
                // cell is the literal when the id is 0, otherwise the looked-up message.
                EXPECT_EQ(report.ChannelRows[at][static_cast<std::size_t>(column)],
                          cell.MessageId == 0 ? cell.Text : FakeText(cell.MessageId))
                    << "channel " << row << ", grid column " << gridColumn;
            }
            ++at;
        }
        EXPECT_EQ(at, report.ChannelRows.size());
    }
}

// With UseOffset the transmit heading becomes the offset caption, and channel 2's cell holds its
// shift, which contains a 5 from its +5 MHz, instead of 467.55000; the exact format is checked by
// the grid comparison above.
TEST(DocumentReport, TheShiftHabitHeadsAndFillsTheTransmitColumnWithTheShift) {
    model::Document doc = SampleRadioDocument();
    channels::HabitData habits;
    habits.UseOffset = true;
    const DocumentReport report = BuildDocumentReport(doc, habits, true, FakeText);
    EXPECT_EQ(report.ChannelHeadings[2], FakeText(msg::DialogTxOffset));
    EXPECT_NE(report.ChannelRows[1][2], "467.55000");
    EXPECT_NE(report.ChannelRows[1][2].find('5'), std::string::npos) << report.ChannelRows[1][2];
}

// Builds the report with and without the DTMF flag: the DTMF section exists only with the flag
// set, while the options section is present and nonempty either way.
TEST(DocumentReport, SettingsSectionsCarryTheScreenLabelsAndShownValues) {
    const model::Document doc = SampleRadioDocument();
    const DocumentReport withDtmf = BuildDocumentReport(doc, {}, true, FakeText);
    const DocumentReport withoutDtmf = BuildDocumentReport(doc, {}, false, FakeText);
    ASSERT_NE(Section(withDtmf, msg::OptCaption), nullptr);
    EXPECT_FALSE(Section(withDtmf, msg::OptCaption)->Settings.empty());
    ASSERT_NE(Section(withDtmf, msg::DtmfCaption), nullptr);
    EXPECT_EQ(Section(withoutDtmf, msg::DtmfCaption), nullptr);

    const ReportSection* fm = Section(withDtmf, msg::FmCaption);
    ASSERT_NE(fm, nullptr);
    ASSERT_EQ(fm->Settings.size(), model::kFmMemories);
    EXPECT_EQ(Value(*fm, FakeText(msg::FmNumberHeading) + " 1"), "88.10000");
    EXPECT_EQ(Value(*fm, FakeText(msg::FmNumberHeading) + " 20"), "");

    const ReportSection* message = Section(withDtmf, msg::EmgCaption);
    ASSERT_NE(message, nullptr);
    // The message section has four settings, the first labelled with the EmgLine1 text.
    EXPECT_EQ(message->Settings.size(), 4u);
    EXPECT_EQ(message->Settings[0].Label, FakeText(msg::EmgLine1));

    // The document is only looked at.
    model::Document copy = SampleRadioDocument();
    EXPECT_TRUE(copy.Working == doc.Working);
}

/// The report as plain text: the heading, the channel table and every section, one line each.
std::string ReportText(const DocumentReport& report) {
    // The heading line comes first, then the heading row and each channel row with cells joined by
    // " | " and no separator before the first, then each section title in brackets with its
    // settings indented as "Label: Value".
    std::string text = report.DocumentName + " | " + report.Model + " | " + report.Band + "\n";
    const auto row = [&text](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            text += (i == 0 ? "" : " | ") + cells[i];
        }
        text += "\n";
    };
    row(report.ChannelHeadings);
    for (const auto& cells : report.ChannelRows) {
        row(cells);
    }
    for (const auto& section : report.Sections) {
        text += "[" + section.Title + "]\n";
        for (const auto& setting : section.Settings) {
            text += "  " + setting.Label + ": " + setting.Value + "\n";
        }
    }
    return text;
}

// Reads a stored data file, applies its model info, renders the report with each shipped language
// file and compares it with the expected text byte for byte; on a mismatch the actual text is
// written to the temporary directory so the two can be compared by hand.
TEST(DocumentReport, AFilledDocumentPrintsAsItAlwaysHasInBothLanguages) {
    // A document with channels, every settings block filled and texts with bytes above 0x7F;
    // the expected reports are those of the program before its settings were declared once.
    const std::filesystem::path data =
        std::filesystem::path(VELORAN_SOURCE_DIR) / "tests/data/settings_blocks";
    model::Document doc;
    // The read must report FileError::None; doc.Saved is then set equal to Working so the last
    // check can prove that building both reports left Working as it was read.
    ASSERT_EQ(model::ReadDataFile(data / "filled.dat", false, doc.Working, doc.WorkingTestData),
              model::FileError::None);
    doc.Saved = doc.Working;
    model::SilentReporter silent;
    model::ApplyModelInfo(doc, silent);
    doc.DocFileName = data / "filled.dat";
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        const std::filesystem::path file = std::filesystem::path(VELORAN_SOURCE_DIR) /
                                           "resources/language" / (std::string(language) + ".ini");
        const std::string content = testfiles::ReadText(file);
        // The lookup reads from the loaded file content through LangTextIn, so no global language
        // file is set for this test.
        const TextLookup text = [&content](int id) { return LangTextIn(content, id); };
        const std::string shown = ReportText(BuildDocumentReport(doc, {}, true, text));
        const std::filesystem::path expected =
            data / ("filled.report." + std::string(language) + ".txt");
        EXPECT_EQ(shown, testfiles::ReadText(expected));
        if (shown != testfiles::ReadText(expected)) {
            const auto actual = std::filesystem::temp_directory_path() /
                                ("filled.report." + std::string(language) + ".actual.txt");
            testfiles::WriteText(actual, shown);
            ADD_FAILURE() << "the report printed is in " << actual;
        }
    }
    EXPECT_TRUE(doc.Working == doc.Saved);
}

}  // namespace
}  // namespace veloran::shell
