#pragma once
/// The factory test-data window (FrmTestData, modal): eleven labelled boxes for test-data bytes
/// 0-10, "&Load" and "&Save" of ".ted" files, OK and Cancel.
///
/// The widget draws features::TestDataPresenter and hands each change of a box to it, so a box
/// always shows its normalised value (300 -> "255", emptied -> "0"). Typing admits digits and
/// control keys; clipboard keys, characters above 127, the middle-button paste, drops and the
/// context menu are refused. Enter moves the focus to the next control, entering a box selects
/// its whole text. Objects: boxes "TextTestData<n>" and labels "LabelTestData<n>" (n 0..10),
/// buttons "CommandLoad", "CommandSave", "CommandOK", "CommandCancel".
///
/// Caption, Load, Save and the file filter are the window's own fixed texts in Chinese for
/// language 2, else in English; OK and Cancel are messages 9017 and 9018. A failed Load or Save
/// shows message 9080, 9081 or 9082 and changes nothing.

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/test_data_presenter.h"
#include "link/factory.h"
#include "model/document.h"
#include "model/report.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace veloran::ui {

/// The window's file dialogs; an empty function: the real dialog.
struct TestDataFileDialogs {
    /// Load: the open dialog, given the folder it starts in; nothing for Cancel.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
        ChooseOpenPath;
    /// Save: the save dialog, given the file it starts with (folder and name); nothing for Cancel.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
        ChooseSavePath;
};

struct TestDataWindowSetup {
    int Language = 1;                  ///< 2 Chinese, anything else English
    std::filesystem::path OpenFolder;  ///< where the Load dialog starts
    std::filesystem::path SaveStart;   ///< the file the Save dialog starts with
    TestDataFileDialogs Dialogs;
    model::Reporter* Reporter = nullptr;  ///< the Load and Save warnings; null: message boxes
};

class TestDataWindow final : public QDialog {
    Q_OBJECT
  public:
    /// Opens on a copy of working; working itself is not touched (see RunTestDataCommand).
    TestDataWindow(const link::TestDataBytes& working, TestDataWindowSetup setup,
                   QWidget* parent = nullptr);
    ~TestDataWindow() override;

    const features::TestDataPresenter& Presenter() const { return *m_presenter; }
    /// After OK: working := the window's buffer (with the boxes written into it).
    void TakeResult(link::TestDataBytes& working);

    // For tests and the render tool.
    QLineEdit* Box(int box) const { return m_boxes[static_cast<std::size_t>(box)]; }
    QLabel* Label(int box) const { return m_labels[static_cast<std::size_t>(box)]; }
    QPushButton* LoadButton() const { return m_loadButton; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int BoxOf(QObject* object) const;
    void Sync(int box);
    void SyncAll();
    void FocusNextAfter(QWidget* control);
    void Load();
    void Save();
    void Report(features::TestDataFileResult result, const std::filesystem::path& file);

    TestDataWindowSetup m_setup;
    std::unique_ptr<model::Reporter> m_ownReporter;
    std::unique_ptr<features::TestDataPresenter> m_presenter;
    std::array<QLineEdit*, features::kTestDataBoxes> m_boxes{};
    std::array<QLabel*, features::kTestDataBoxes> m_labels{};
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::vector<QWidget*> m_focusOrder;
    int m_busy = 0;
};

/// The Test Data command: runs the window modally on doc's working test data; on OK the working
/// test data take the window's bytes (so the document counts as modified when they differ from
/// the saved copy), on Cancel nothing changes. The Load dialog starts in the folder the document
/// dialogs would start in (lastFolder, else the document's folder, else home); Save offers the
/// document's companion ".ted" name there. Returns whether OK was chosen.
bool RunTestDataCommand(model::Document& doc, int language, const std::filesystem::path& lastFolder,
                        TestDataFileDialogs dialogs, model::Reporter* reporter, QWidget* parent);

}  // namespace veloran::ui
