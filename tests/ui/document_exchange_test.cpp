// File › Import CSV…, Export CSV… and Export PDF… in the window, driven as a user drives them: the
// import dialog's refused rows and choices by key and mouse, the rows written only on OK, the
// files the exports write.

#include "ui/document_exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

#include "channels/channel_test_support.h"
#include "codec/message_ids.h"
#include "common/test_files.h"
#include "model/data_file.h"
#include "model/version_table.h"
#include "shell/document_report.h"
#include "shell/lang_text.h"
#include "shell/sample_radio.h"
#include "ui/app_controller.h"
#include "ui/app_test_support.h"
#include "ui/channel_grid_window.h"
#include "ui/document_printer.h"
#include "ui/ui_text.h"
#include "ui_app.h"

namespace veloran::ui {
namespace {

namespace fs = std::filesystem;
using shell::Command;

/// A message's text as far as its first value (%1).
QString BeforeValue(const QString& text) {
    // When the text has no "%1", indexOf gives -1 and left(-1) returns the whole string, so the
    // prefix check then compares against the full message.
    return text.left(text.indexOf(QStringLiteral("%1")));
}
using uitest::App;
using uitest::WhenModal;

// Reads the file as raw bytes. Binary mode keeps the "\r\n" line ends, so a test can search for
// "\r\n2,". If the path cannot be opened, the result is an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies bytes unformatted, so whitespace and '\r' are not skipped as they
    // would be with operator>>.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Two rows that can be taken (lines 2 and 5: channels 1 and 5) and two that cannot (line 3: a
/// frequency outside 400 - 470 MHz; line 4: a tone the radio does not have).
const char* kMixedCsv =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\r\n"
    "1,alpha,435.100000,,0.000000,Tone,88.5,88.5,NFM,High\r\n"
    "2,BETA,146.520000,,0.000000,,88.5,88.5,FM,High\r\n"
    "3,GAMMA,440.000000,+,5.000000,Tone,99.9,88.5,FM,Low\r\n"
    "5,DELTA,445.500000,,0.000000,,88.5,88.5,FM,Mid\r\n";

// Each test gets a scratch folder, an installed environment and a controller showing its first
// document. The file choosers return whatever the test has put in csvPath or pdfTarget instead of
// opening native dialogs.
class DocumentExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        env = uitest::InstalledEnv(dir.path(), reporter);
        // Every chooser records the start path it was offered in starts, then returns the test's
        // choice. An empty optional acts as the user cancelling, as the export test shows when it
        // resets csvPath.
        env.ExchangeDialogs.ChooseCsvOpenPath = [this](const fs::path& start) {
            starts.push_back(start);
            return csvPath;
        };
        // Open and save share csvPath, so an export followed by an import reads back the very file
        // that was written.
        env.ExchangeDialogs.ChooseCsvSavePath = [this](const fs::path& start) {
            starts.push_back(start);
            return csvPath;
        };
        env.ExchangeDialogs.ChoosePdfPath = [this](const fs::path& start) {
            starts.push_back(start);
            return pdfTarget;
        };
        // A fixed report date keeps the generated report independent of the clock.
        env.ExchangeDialogs.ReportDate = [] { return QStringLiteral("2026-12-13 10:00"); };
        // The hooks are set in env before the controller is built from it.
        app = std::make_unique<AppController>(env);
        app->LoadFirstDocument();
        app->Window().resize(900, 600);
        app->Window().show();
        // Channels 2 and 3 and the VFO hold values the file must not touch (unless the table is
        // emptied first).
        auto& channels = app->Channels();
        // Column 1 is the receive frequency: the text "438.5" reads back from Rx(2) as "43850000".
        channels::SetChannelValue(channels, 2, 1, channels::ChannelValue::OfText("438.5"));
        channels::SetChannelValue(channels, 3, 1, channels::ChannelValue::OfText("439"));
        channels::SetChannelValue(channels, model::kVfoChNo, 1,
                                  channels::ChannelValue::OfText("436.25"));
        // Copying Working into Saved clears the modified state, so IsDocumentModified later
        // reports only what the command under test changed.
        app->Doc().Saved = app->Doc().Working;  // as if just saved
    }
    // The controller is destroyed before the language file is reset, so a test that switched
    // language leaves none of it behind.
    void TearDown() override {
        app.reset();
        shell::SetLangFile({});
    }

    // The text is written unchanged in binary mode, so its "\r\n" endings reach the importer, and
    // csvPath now points the open chooser at it.
    void WriteCsv(const std::string& text) {
        csvPath = dir / "list.csv";
        std::ofstream(*csvPath, std::ios::binary) << text;
    }
    // Ch returns nullptr for an empty channel. Rx maps that to "-" so a failed EXPECT_EQ prints a
    // value instead of dereferencing null.
    const model::ChInfo* Ch(int n) { return channels::testing::Ch(app->Doc().Working, n); }
    std::string Rx(int n) { return Ch(n) != nullptr ? Ch(n)->RxFre.Text() : std::string("-"); }

    testfiles::ScratchDir dir;
    AppEnv env;
    model::RecordingReporter reporter;
    std::optional<fs::path> csvPath;
    std::optional<PdfTarget> pdfTarget;
    std::vector<fs::path> starts;
    std::unique_ptr<AppController> app;
};

// Gives the modal only when it is the CSV import dialog. The WhenModal callbacks return false for
// anything else and so keep waiting.
QDialog* ImportDialog(QWidget* modal) {
    return modal != nullptr && modal->objectName() == "FrmImportCsv" ? qobject_cast<QDialog*>(modal)
                                                                     : nullptr;
}

// Finds a descendant by object name and type.
template <typename T>
T* Child(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(DocumentExchangeTest, ImportListsTheRefusedRowsAndOkTakesOnlyTheValidOnes) {
    WriteCsv(kMixedCsv);
    QStringList lines, columns, reasons;
    QString taken, refused;
    bool okEnabled = false;
    // Everything is read before OK is clicked, because the dialog closes once OK is pressed.
    WhenModal drive([&](QWidget* modal) {
        QDialog* dialog = ImportDialog(modal);
        if (dialog == nullptr) {
            return false;
        }
        auto* table = Child<QTableWidget>(dialog, "GridRefused");
        // GridRefused columns are the file line, the CSV column name and the reason text.
        for (int row = 0; row < table->rowCount(); ++row) {
            lines << table->item(row, 0)->text();
            columns << table->item(row, 1)->text();
            reasons << table->item(row, 2)->text();
        }
        taken = Child<QLabel>(dialog, "LabelRowsTaken")->text();
        refused = Child<QLabel>(dialog, "LabelRowsRefused")->text();
        auto* ok = Child<QPushButton>(dialog, "CommandOK");
        okEnabled = ok->isEnabled();
        // A mouse click goes through the button's enabled state and clicked signal, as a user's
        // would.
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    });
    // RunCommand returns after the modal loop ends. Done() confirms the callback really handled
    // the dialog rather than it closing some other way.
    app->Window().RunCommand(Command::FileImportCsv);
    ASSERT_TRUE(drive.Done());
    EXPECT_EQ(taken, "2");
    EXPECT_EQ(refused, "2");
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(lines, (QStringList{"3", "4"}));
    EXPECT_EQ(columns, (QStringList{"Frequency", "rToneFreq"}));
    ASSERT_EQ(reasons.size(), 2);
    // BeforeValue cuts the message at its value, so the check holds whatever is formatted in. The
    // value is checked next: the file's 146.520000 appears as 146.52 in the reason.
    EXPECT_TRUE(reasons[0].startsWith(BeforeValue(Text(msg::CsvOutOfBand))))
        << reasons[0].toStdString();
    EXPECT_TRUE(reasons[0].contains("146.52")) << reasons[0].toStdString();
    EXPECT_TRUE(reasons[1].startsWith(BeforeValue(Text(msg::CsvToneNotOffered))))
        << reasons[1].toStdString();

    // The stored text drops the decimal point and pads to eight digits, so 435.100000 becomes
    // 43510000.
    EXPECT_EQ(Rx(1), "43510000");
    // The lower-case "alpha" in the file is stored upper-cased.
    EXPECT_EQ(channels::testing::NameOf(app->Doc().Working, 1), "ALPHA");
    EXPECT_EQ(Rx(5), "44550000");
    EXPECT_EQ(Rx(2), "43850000");  // refused rows leave their channels as they were
    EXPECT_EQ(Rx(3), "43900000");
    EXPECT_TRUE(model::IsDocumentModified(app->Doc()));
    // The open grid shows the imported channels at once.
    QMdiSubWindow* grid =
        app->Window().FindChildWindow(QString::fromUtf8(shell::kScreenChannelGrid.data()));
    ASSERT_NE(grid, nullptr);
    auto* gridWindow = qobject_cast<ChannelGridWindow*>(grid->widget());
    ASSERT_NE(gridWindow, nullptr);
    EXPECT_EQ(gridWindow->CellText(1, channels::kColRxFre), "435.10000");
    EXPECT_EQ(gridWindow->CellText(5, channels::kColName), "DELTA");
    ASSERT_FALSE(reporter.Shown.empty());
    // The last message is the import summary, whose single argument is the taken count, "2".
    EXPECT_EQ(reporter.Shown.back().FirstId(), msg::CsvChannelsImported);
    EXPECT_EQ(reporter.Shown.back().Pieces[0].Args, std::vector<std::string>{"2"});
}

TEST_F(DocumentExchangeTest, CancelOrEscapeInTheImportDialogChangesNothing) {
    WriteCsv(kMixedCsv);
    // A whole copy of RadioData, compared with == afterwards, so a change anywhere in the document
    // fails the test.
    const model::RadioData before = app->Doc().Working;
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        WhenModal drive([&](QWidget* modal) {
            QDialog* dialog = ImportDialog(modal);
            if (dialog == nullptr) {
                return false;
            }
            if (escape) {
                // Escape in a QDialog calls reject(), the same outcome as Cancel, so both paths
                // must leave the document untouched.
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                QTest::mouseClick(Child<QPushButton>(dialog, "CommandCancel"), Qt::LeftButton);
            }
            return true;
        });
        app->Window().RunCommand(Command::FileImportCsv);
        ASSERT_TRUE(drive.Done());
        EXPECT_TRUE(app->Doc().Working == before);
        EXPECT_FALSE(model::IsDocumentModified(app->Doc()));
        EXPECT_TRUE(reporter.Shown.empty());
    }
}

TEST_F(DocumentExchangeTest, RenumberPlacesTheRowsInFileOrderFromTheTypedChannel) {
    WriteCsv(kMixedCsv);
    WhenModal drive([&](QWidget* modal) {
        QDialog* dialog = ImportDialog(modal);
        if (dialog == nullptr) {
            return false;
        }
        auto* renumber = Child<QCheckBox>(dialog, "CheckRenumber");
        // The click lands at x=5, on the indicator. QCheckBox only toggles when its indicator or
        // label is hit, and the widget's centre may be empty space.
        QTest::mouseClick(renumber, Qt::LeftButton, {}, QPoint(5, renumber->height() / 2));
        auto* from = Child<QSpinBox>(dialog, "SpinRenumberFrom");
        // Focus, then Ctrl+A selects the spin box's current text, so typing "20" replaces it
        // instead of appending.
        from->setFocus();
        QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(from, "20");
        QTest::mouseClick(Child<QPushButton>(dialog, "CommandOK"), Qt::LeftButton);
        return true;
    });
    app->Window().RunCommand(Command::FileImportCsv);
    ASSERT_TRUE(drive.Done());
    // Each row takes the next number whether it is taken or refused: lines 2..5 -> 20..23.
    EXPECT_EQ(Rx(20), "43510000");
    EXPECT_EQ(Rx(23), "44550000");
    EXPECT_EQ(Ch(21), nullptr);
    EXPECT_EQ(Ch(22), nullptr);
    // DELTA's Location of 5 was not used, so channel 5 stays empty.
    EXPECT_EQ(Ch(5), nullptr);  // Location was ignored
    EXPECT_EQ(Rx(2), "43850000");
}

// Replace all empties memory channels 1..kMaxMemoryChannel before writing. Channels 2 and 3 set in
// SetUp are gone, and the VFO keeps 436.25, stored as 43625000.
TEST_F(DocumentExchangeTest, ReplaceAllEmptiesTheTableButKeepsTheVfo) {
    WriteCsv(kMixedCsv);
    // A copy is needed because Ch returns a pointer into Working, which the import may change.
    const model::ChInfo vfo = *Ch(model::kVfoChNo);
    WhenModal drive([&](QWidget* modal) {
        QDialog* dialog = ImportDialog(modal);
        if (dialog == nullptr) {
            return false;
        }
        auto* replace = Child<QCheckBox>(dialog, "CheckReplaceAll");
        QTest::mouseClick(replace, Qt::LeftButton, {}, QPoint(5, replace->height() / 2));
        QTest::mouseClick(Child<QPushButton>(dialog, "CommandOK"), Qt::LeftButton);
        return true;
    });
    app->Window().RunCommand(Command::FileImportCsv);
    ASSERT_TRUE(drive.Done());
    for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
        EXPECT_EQ(Ch(n) != nullptr, n == 1 || n == 5) << n;
    }
    ASSERT_NE(Ch(model::kVfoChNo), nullptr);
    EXPECT_EQ(Ch(model::kVfoChNo)->RxFre.Text(), vfo.RxFre.Text());
    EXPECT_EQ(Ch(model::kVfoChNo)->RxFre.Text(), "43625000");
}

// Every case must be refused before the dialog opens. Exactly one message is shown and Working is
// left equal to the copy taken first.
TEST_F(DocumentExchangeTest, AFileRefusedAsAWholeOrUnreadableIsReportedAndChangesNothing) {
    const model::RadioData before = app->Doc().Working;
    struct Case {
        const char* Name;
        std::optional<std::string> Text;  ///< nothing: the file does not exist
        int FirstId;
        // Zero means the test checks only the first message id, not a reason piece.
        int ReasonId = 0;  ///< the reason on the line under 9002
    } cases[] = {
        {"no frequency column", std::string("Location,Name\r\n1,A\r\n"), msg::CsvFileRefused},
        {"empty file", std::string(), msg::CsvFileRefused},
        {"missing file", std::nullopt, msg::FileError, msg::FileNotFound},
        {"far too large", std::string(16 * 1024 * 1024 + 1, ','), msg::FileError,
         msg::FileTooLarge},
        {"a FIFO", std::nullopt, msg::FileError, msg::FileNotRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The reporter is cleared per case so that size()==1 counts only this case's message.
        reporter = {};
        if (c.Text) {
            WriteCsv(*c.Text);
        } else if (c.ReasonId == msg::FileNotRegular) {
            csvPath = dir / "pipe.csv";
            // mkfifo creates a named pipe at the path. The expected reason is FileNotRegular, so
            // the importer refuses it by file type.
            ASSERT_EQ(::mkfifo(csvPath->c_str(), 0600), 0);
        } else {
            // Nothing is ever written at this path, so the file does not exist.
            csvPath = dir / "gone.csv";
        }
        bool dialogOpened = false;
        // If the dialog opens after all, it is closed and recorded, so the test fails instead of
        // hanging.
        WhenModal watch([&](QWidget* modal) {
            if (ImportDialog(modal) != nullptr) {
                dialogOpened = true;
                modal->close();
                return true;
            }
            return false;
        });
        app->Window().RunCommand(Command::FileImportCsv);
        EXPECT_FALSE(dialogOpened);
        ASSERT_EQ(reporter.Shown.size(), 1u);
        EXPECT_EQ(reporter.Shown[0].FirstId(), c.FirstId);
        if (c.ReasonId != 0) {
            // The same line under 9002 as the tool prints: the reason, then the file.
            const auto& pieces = reporter.Shown[0].Pieces;
            // The reason is the third piece, and its last argument is the full path of the file.
            ASSERT_EQ(pieces.size(), 3u);
            EXPECT_EQ(pieces[2].Id, c.ReasonId);
            EXPECT_EQ(pieces[2].Args.back(), csvPath->string());
        }
        EXPECT_TRUE(app->Doc().Working == before);
    }
}

// Switches to language file 2. The expected texts are then read from that same file with
// LangTextFromFile, so the test follows the file's contents.
TEST_F(DocumentExchangeTest, ImportDialogIsInTheInterfaceLanguage) {
    shell::SetLangFile(env.Folders.Program / "language" / shell::LanguageFileName(2));
    WriteCsv(kMixedCsv);
    QString caption, reason, ok;
    WhenModal drive([&](QWidget* modal) {
        QDialog* dialog = ImportDialog(modal);
        if (dialog == nullptr) {
            return false;
        }
        caption = dialog->windowTitle();
        reason = Child<QTableWidget>(dialog, "GridRefused")->item(0, 2)->text();
        ok = Child<QPushButton>(dialog, "CommandOK")->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    });
    app->Window().RunCommand(Command::FileImportCsv);
    ASSERT_TRUE(drive.Done());
    EXPECT_EQ(caption, QString::fromUtf8("导入CSV"));
    const auto chinese = [this](int id) {
        return QString::fromStdString(shell::LangTextFromFile(
            env.Folders.Program / "language" / shell::LanguageFileName(2), id));
    };
    // Only the reason's text before %1 is compared, since the refused value is formatted in after
    // it.
    EXPECT_TRUE(reason.startsWith(BeforeValue(chinese(msg::CsvOutOfBand)))) << reason.toStdString();
    EXPECT_EQ(ok, chinese(msg::CsvApplyButton));
}

// The target sits in a folder that exists, so the export succeeds. The save chooser is offered a
// start path ending in new.csv.
TEST_F(DocumentExchangeTest, ExportWritesTheChannelsAndAnImportOfItGivesThemBack) {
    csvPath = dir / "out" / "channels.csv";
    fs::create_directories(dir / "out");
    app->Window().RunCommand(Command::FileExportCsv);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].filename(), "new.csv");
    const std::string text = ReadFile(*csvPath);
    // rfind(prefix, 0) can match only at position 0, so this is a starts-with test on the header.
    EXPECT_EQ(text.rfind("Location,Name,Frequency,Duplex,Offset,", 0), 0u) << text;
    // Channel 2 has an empty name, so two commas meet, and its frequency is written with six
    // decimals.
    EXPECT_NE(text.find("\r\n2,,438.500000,"), std::string::npos) << text;
    ASSERT_FALSE(reporter.Shown.empty());
    EXPECT_EQ(reporter.Shown.back().FirstId(), msg::CsvChannelsExported);

    // Back in, over an emptied table: the same channels.
    const model::RadioData before = app->Doc().Working;
    WhenModal drive([&](QWidget* modal) {
        QDialog* dialog = ImportDialog(modal);
        if (dialog == nullptr) {
            return false;
        }
        auto* replace = Child<QCheckBox>(dialog, "CheckReplaceAll");
        QTest::mouseClick(replace, Qt::LeftButton, {}, QPoint(5, replace->height() / 2));
        QTest::mouseClick(Child<QPushButton>(dialog, "CommandOK"), Qt::LeftButton);
        return true;
    });
    app->Window().RunCommand(Command::FileImportCsv);
    ASSERT_TRUE(drive.Done());
    // For each memory channel, being present or empty and the receive frequency must match the
    // state before the round trip.
    for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
        const model::ChInfo* was = channels::testing::Ch(before, n);
        ASSERT_EQ(Ch(n) != nullptr, was != nullptr) << n;
        if (was != nullptr) {
            EXPECT_EQ(Ch(n)->RxFre.Text(), was->RxFre.Text()) << n;
        }
    }
}

// The parent folder is never created, so the write fails. One FileError is shown and no file
// appears.
TEST_F(DocumentExchangeTest, ExportToAFolderThatIsNotThereSaysSoAndCancelWritesNothing) {
    csvPath = dir / "no such folder" / "channels.csv";
    app->Window().RunCommand(Command::FileExportCsv);
    ASSERT_EQ(reporter.Shown.size(), 1u);
    EXPECT_EQ(reporter.Shown[0].FirstId(), msg::FileError);
    EXPECT_FALSE(fs::exists(*csvPath));

    reporter = {};
    // An empty csvPath makes the save chooser act as a cancel: nothing is written and nothing is
    // reported.
    csvPath.reset();
    app->Window().RunCommand(Command::FileExportCsv);
    EXPECT_TRUE(reporter.Shown.empty());
}

/// Pages and their size (points) as the PDF states them.
struct PdfFacts {
    // Counts leaf page objects.
    int Pages = 0;
    // Width and height in points of each MediaBox that starts at 0 0.
    std::vector<std::pair<int, int>> MediaBoxes;
};
// A plain text scan of the PDF bytes, not a parser. It finds pages and boxes only where their
// dictionaries appear uncompressed in the file.
PdfFacts ReadPdf(const std::string& bytes) {
    PdfFacts facts;
    // "[^s]" excludes "/Type /Pages", the page tree node, so only single pages are counted. A
    // character must follow "Page", such as ">" or a space.
    const std::regex page(R"(/Type\s*/Page[^s])");
    facts.Pages = static_cast<int>(std::distance(
        std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
    const std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), box);
         it != std::sregex_iterator(); ++it) {
        // stod then a cast to int truncates, so 841.89 becomes 841.
        facts.MediaBoxes.emplace_back(static_cast<int>(std::stod((*it)[1])),
                                      static_cast<int>(std::stod((*it)[2])));
    }
    return facts;
}

TEST_F(DocumentExchangeTest, ExportPdfWritesLandscapePagesOfTheChosenSize) {
    // Every memory channel filled, so that the table runs over several pages.
    auto& channels = app->Channels();
    // Frequencies 430 + n/10 with integer division: channel 1 gets "430" and channel 129 gets
    // "442", all inside 400 - 470 MHz.
    for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
        channels::SetChannelValue(channels, n, 1,
                                  channels::ChannelValue::OfText(std::to_string(430 + n / 10)));
    }
    struct Case {
        const char* Name;
        QPageSize::PageSizeId Size;
        // A4 is 841.89 x 595.28 pt and Letter is 792 x 612 pt, width first because the pages are
        // landscape.
        std::pair<int, int> Landscape;  ///< points, rounded down
    } cases[] = {{"A4", QPageSize::A4, {841, 595}}, {"Letter", QPageSize::Letter, {792, 612}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        starts.clear();
        // PdfTarget carries both the path and the page size that the chooser returns.
        pdfTarget = PdfTarget{dir / (std::string(c.Name) + ".pdf"), c.Size};
        app->Window().RunCommand(Command::FileExportPdf);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].filename(), "new.pdf");
        // A successful export reports nothing.
        EXPECT_TRUE(reporter.Shown.empty());
        const std::string bytes = ReadFile(pdfTarget->Path);
        ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
        const PdfFacts facts = ReadPdf(bytes);
        EXPECT_GE(facts.Pages, 3);  // 129 rows do not fit one page, then the settings
        ASSERT_FALSE(facts.MediaBoxes.empty());
        for (const auto& [width, height] : facts.MediaBoxes) {
            // One point of tolerance absorbs rounding in how the size is written.
            EXPECT_NEAR(width, c.Landscape.first, 1);
            EXPECT_NEAR(height, c.Landscape.second, 1);
        }
    }
}

/// The headings of a laid-out report that end a page while their table's first value row
/// starts the next one.
std::vector<std::string> LoneHeadings(QTextDocument& doc) {
    // The page index is floor(y / pageHeight). With height 64, y = 130 lies on page 2 counted from
    // 0, which is reported as page 3.
    const double pageHeight = doc.pageSize().height();
    auto page = [pageHeight](double y) { return static_cast<int>(std::floor(y / pageHeight)); };
    std::vector<std::string> lone;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) {
            continue;
        }
        QTextCursor cursor(block);
        // A heading directly followed by a table puts NextBlock in its first cell. Otherwise
        // currentTable() is null and the heading is skipped.
        cursor.movePosition(QTextCursor::NextBlock);
        const QTextTable* table = cursor.currentTable();
        // A table whose only rows are header rows has no value row to keep with its heading.
        if (table == nullptr || table->rows() <= table->format().headerRowCount()) {
            continue;
        }
        // Rows are counted from 0, so row headerRowCount is the first value row.
        const QTextBlock firstRow =
            doc.findBlock(table->cellAt(table->format().headerRowCount(), 0).firstPosition());
        const QRectF heading = doc.documentLayout()->blockBoundingRect(block);
        const QRectF row = doc.documentLayout()->blockBoundingRect(firstRow);
        // The row's bottom is used, so a first row split across a page break still counts as
        // separated from its heading.
        if (page(heading.top()) != page(row.bottom())) {
            lone.push_back(block.text().toStdString() + " on page " +
                           std::to_string(page(heading.top()) + 1));
        }
    }
    return lone;
}

TEST(ReportPages, NoHeadingStandsAloneAtTheFootOfAPage) {
    App();
    // Text ids are rendered as "#id", so the report is built without any language file.
    const shell::DocumentReport report = shell::BuildDocumentReport(
        shell::SampleRadioDocument(), {}, true, [](int id) { return "#" + std::to_string(id); });
    // Page heights from a few rows to the whole report: every heading lands at a page's foot for
    // some of them.
    int moved = 0;
    // 53 heights from 64 to 896 in steps of 16. Only the height varies; the width stays 1000.
    for (int height = 64; height <= 900; height += 16) {
        SCOPED_TRACE(height);
        QTextDocument doc;
        QFont font = doc.defaultFont();
        // A small fixed font and zero margin make the layout depend only on the page height.
        font.setPointSizeF(6);
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(ReportHtml(report));
        doc.setPageSize(QSizeF(1000, height));
        const int pagesBefore = doc.pageCount();
        // KeepHeadingsWithTheirTables returns how many headings it moved. The sum must be above
        // zero, or no height ever tested a heading at a page's foot.
        moved += KeepHeadingsWithTheirTables(doc);
        EXPECT_EQ(LoneHeadings(doc), std::vector<std::string>{});
        // Moving headings may add at most one page per section.
        EXPECT_LE(doc.pageCount(), pagesBefore + static_cast<int>(report.Sections.size()));
    }
    EXPECT_GT(moved, 0) << "no page height left a heading at a page's foot";
}

TEST_F(DocumentExchangeTest, ExportPdfToAFolderThatIsNotThereSaysSo) {
    pdfTarget = PdfTarget{dir / "missing" / "report.pdf", QPageSize::A4};
    app->Window().RunCommand(Command::FileExportPdf);
    ASSERT_EQ(reporter.Shown.size(), 1u);
    EXPECT_EQ(reporter.Shown[0].FirstId(), msg::FileError);
}

TEST_F(DocumentExchangeTest, PrintPreviewShowsTheReportPages) {
    auto& channels = app->Channels();
    for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
        channels::SetChannelValue(channels, n, 1,
                                  channels::ChannelValue::OfText(std::to_string(430 + n / 10)));
    }
    int pages = -1;
    // Returning false leaves WhenModal waiting, both for other modals and for a preview that has
    // no pages yet.
    WhenModal drive([&](QWidget* modal) {
        if (modal == nullptr || modal->objectName() != "FrmPrintPreview") {
            return false;
        }
        auto* view = modal->findChild<QPrintPreviewWidget*>();
        if (view == nullptr || view->pageCount() == 0) {
            return false;  // not painted yet
        }
        pages = view->pageCount();
        QTest::keyClick(modal, Qt::Key_Escape);
        return true;
    });
    app->Window().RunCommand(Command::FilePrintPreview);
    ASSERT_TRUE(drive.Done());
    // Only a lower bound is checked, since the page count depends on font and page size.
    EXPECT_GE(pages, 3);  // 129 rows do not fit one page, then the settings
    EXPECT_TRUE(reporter.Shown.empty());
}

TEST_F(DocumentExchangeTest, TheFileMenuOffersTheNewCommandsInOrder) {
    QStringList names;
    // Separators are skipped. Every real action must be visible, enabled and in this exact order.
    for (QAction* action : app->Window().Menu("mnuFile")->actions()) {
        if (!action->isSeparator()) {
            names << action->objectName();
            EXPECT_TRUE(action->isVisible()) << action->objectName().toStdString();
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        }
    }
    EXPECT_EQ(names, (QStringList{"mnuFileNew", "mnuFileOpen", "mnuFileRecent", "mnuFileSave",
                                  "mnuFileSaveAs", "mnuFileCompare", "mnuImportCsv", "mnuExportCsv",
                                  "mnuFilePrint", "mnuPrintPreview", "mnuExportPdf",
                                  "mnuFileBackups", "mnuFileExit"}));
    // The menu text comes from the same message table as the rest of the interface.
    EXPECT_EQ(app->Window().Action(Command::FileImportCsv)->text(), Text(msg::MenuImportCsv));
}

}  // namespace
}  // namespace veloran::ui
