/*
 * Builds the modal test-data dialog around a TestDataPresenter that holds the bytes. Each box
 * hands its text to the presenter, and Sync writes back the presenter's normalised text, with
 * m_busy stopping that echo. An event filter on the boxes refuses keys and clicks and moves the
 * focus on Enter. Load and Save pick a file, let the presenter read or write it, resync the boxes
 * and report a failure. RunTestDataCommand builds the setup from the document and copies the bytes
 * back only on OK.
 */
#include "ui/test_data_window.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "features/field_schema.h"
#include "shell/document_commands.h"
#include "ui/channel_text_box.h"
#include "ui/dialog_buttons.h"
#include "ui/editor_screen.h"
#include "ui/message_box_reporter.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

std::filesystem::path PathOf(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

}  // namespace

TestDataWindow::TestDataWindow(const link::TestDataBytes& working, TestDataWindowSetup setup,
                               QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)) {
    setObjectName("FrmTestData");
    setModal(true);
    // Without an injected reporter the window makes its own, owned by m_ownReporter for the
    // window's lifetime. The setup's pointer is aimed at it, so Report never has to check for
    // null.
    if (m_setup.Reporter == nullptr) {
        m_ownReporter = std::make_unique<MessageBoxReporter>(this);
        m_setup.Reporter = m_ownReporter.get();
    }
    m_presenter = std::make_unique<features::TestDataPresenter>(working);
    const features::TestDataTexts texts = features::TestDataWindowTexts(m_setup.Language);
    setWindowTitle(Str(texts.Caption));

    // Wide enough for "255" and the frame, narrow enough that the eleven rows read as a table.
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 24;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    // row.Index is both the grid row and the slot in m_boxes and m_labels, so the definitions must
    // give each index 0..kTestDataBoxes-1 once. The constructor's end uses m_boxes[0] unchecked.
    for (const features::TextFieldDef& row : features::TextFields(features::TextBlock::TestData)) {
        const int i = row.Index;
        const auto index = static_cast<std::size_t>(i);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("TextTestData%1").arg(i));
        box->setMaxLength(row.MaxLength);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(boxWidth);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        box->setDragEnabled(false);
        box->setText(QString::fromStdString(m_presenter->BoxText(i)));
        // A nonzero m_busy means the change comes from this window's own setText in Sync, or that
        // the window is being destroyed. Feeding such a change back to the presenter would echo
        // it.
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (m_busy != 0) {
                return;
            }
            {
                // The presenter takes the text inside the busy scope. Sync then runs after the
                // scope closes and opens its own scope to write the normalised text, so typing
                // "300" stores 255 and the box is set to "255".
                BusyScope busy(m_busy);
                m_presenter->SetBoxText(i, text.toStdString());
            }
            Sync(i);
        });
        auto* label = new QLabel(Str(row.Caption), this);
        label->setObjectName(QStringLiteral("LabelTestData%1").arg(i));
        label->setBuddy(box);
        m_boxes[index] = box;
        m_labels[index] = label;
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
    }
    grid->setColumnStretch(0, 1);

    m_loadButton = new QPushButton(Str(texts.LoadButton), this);
    m_loadButton->setObjectName("CommandLoad");
    // Without auto-default, Enter in the dialog never presses Load or Save. In a box the event
    // filter takes Enter first.
    m_loadButton->setAutoDefault(false);
    connect(m_loadButton, &QPushButton::clicked, this, &TestDataWindow::Load);
    m_saveButton = new QPushButton(Str(texts.SaveButton), this);
    m_saveButton->setObjectName("CommandSave");
    m_saveButton->setAutoDefault(false);
    connect(m_saveButton, &QPushButton::clicked, this, &TestDataWindow::Save);
    const OkCancelButtons okCancel = MakeOkCancelButtons(this);
    m_okButton = okCancel.Ok;
    m_cancelButton = okCancel.Cancel;

    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(m_loadButton);
    fileButtons->addWidget(m_saveButton);
    fileButtons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(fileButtons);
    layout->addStretch(1);
    layout->addWidget(okCancel.Box);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // The same list drives ChainTabOrder and FocusNextAfter, so Tab and Enter follow one order:
    // the boxes, then Load, Save, OK and Cancel.
    m_focusOrder.assign(m_boxes.begin(), m_boxes.end());
    m_focusOrder.push_back(m_loadButton);
    m_focusOrder.push_back(m_saveButton);
    m_focusOrder.push_back(m_okButton);
    m_focusOrder.push_back(m_cancelButton);
    ChainTabOrder(m_focusOrder);
    for (QLineEdit* box : m_boxes) {
        box->installEventFilter(this);
    }
    m_boxes[0]->setFocus();
    m_boxes[0]->selectAll();
}

TestDataWindow::~TestDataWindow() {
    ReleaseControls(*this);
    // m_busy is raised and never lowered. Any textChanged that arrives while the window is torn
    // down returns at once instead of reaching the presenter.
    ++m_busy;
}

void TestDataWindow::TakeResult(link::TestDataBytes& working) {
    m_presenter->Accept(working);
}

int TestDataWindow::BoxOf(QObject* object) const {
    const auto it = std::find(m_boxes.begin(), m_boxes.end(), object);
    // -1 for any object that is not one of the boxes; the event filter then hands the event to
    // QDialog.
    return it == m_boxes.end() ? -1 : static_cast<int>(it - m_boxes.begin());
}

void TestDataWindow::Sync(int box) {
    QLineEdit* edit = m_boxes[static_cast<std::size_t>(box)];
    // A box already showing the presenter's text is left alone, so its cursor and selection do not
    // move.
    const QString kept = QString::fromStdString(m_presenter->BoxText(box));
    if (edit->text() != kept) {
        BusyScope busy(m_busy);
        const bool emptied = edit->text().isEmpty();
        // The cursor keeps its place, capped at the kept text's length, so a shorter normalised
        // text cannot leave it past the end.
        const int cursor = std::min(edit->cursorPosition(), static_cast<int>(kept.size()));
        edit->setText(kept);
        if (emptied) {
            edit->selectAll();  // the "0" of an emptied box is typed over, not typed after
        } else {
            edit->setCursorPosition(cursor);
        }
    }
}

void TestDataWindow::SyncAll() {
    for (int i = 0; i < features::kTestDataBoxes; ++i) {
        Sync(i);
    }
}

void TestDataWindow::FocusNextAfter(QWidget* control) {
    const auto it = std::find(m_focusOrder.begin(), m_focusOrder.end(), control);
    if (it == m_focusOrder.end()) {
        return;
    }
    const auto start = static_cast<std::size_t>(it - m_focusOrder.begin());
    // The modulo keeps the index in range. From box 10, Enter moves to Load.
    m_focusOrder[(start + 1) % m_focusOrder.size()]->setFocus(Qt::TabFocusReason);
}

bool TestDataWindow::eventFilter(QObject* watched, QEvent* event) {
    const int box = BoxOf(watched);
    if (box < 0) {
        return QDialog::eventFilter(watched, event);
    }
    auto* edit = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsClipboardKey(key) || IsWideCharacter(key)) {
                return true;
            }
            if (IsEnter(key)) {
                FocusNextAfter(edit);
                return true;
            }
            const QChar typed = TypedCharOf(key);
            // Backspace, Delete and the arrows edit as usual; the box's change is normalised.
            return !typed.isNull() && !features::TestDataBoxAdmits(typed.unicode());
        }
        case QEvent::FocusIn:
            // After a click the press that follows would place the cursor: select once it is done.
            QTimer::singleShot(0, edit, [edit] {
                if (edit->hasFocus()) {
                    edit->selectAll();
                }
            });
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // No context menu and no middle-button paste in the boxes.
            const auto button = static_cast<QMouseEvent*>(event)->button();
            return button == Qt::RightButton || button == Qt::MiddleButton;
        }
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void TestDataWindow::Load() {
    std::optional<std::filesystem::path> chosen;
    if (m_setup.Dialogs.ChooseOpenPath) {
        chosen = m_setup.Dialogs.ChooseOpenPath(m_setup.OpenFolder);
    } else {
        const QString path = QFileDialog::getOpenFileName(
            this, QString(), QString::fromStdString(m_setup.OpenFolder.string()),
            Str(features::TestDataWindowTexts(m_setup.Language).FileFilter));
        // QFileDialog gives an empty path for Cancel, which leaves chosen empty, so the presenter
        // is never called.
        if (!path.isEmpty()) {
            chosen = PathOf(path);
        }
    }
    if (!chosen) {
        return;
    }
    const features::TestDataFileResult result = m_presenter->Load(*chosen);
    // SyncAll runs whatever the result, so the boxes show the presenter's values before any
    // message box appears.
    SyncAll();
    Report(result, *chosen);
}

void TestDataWindow::Save() {
    std::optional<std::filesystem::path> chosen;
    if (m_setup.Dialogs.ChooseSavePath) {
        chosen = m_setup.Dialogs.ChooseSavePath(m_setup.SaveStart);
    } else {
        const features::TestDataTexts texts = features::TestDataWindowTexts(m_setup.Language);
        // Only this Qt-dialog branch adds the suffix. A path from an injected ChooseSavePath
        // reaches the presenter as given.
        QString path = QFileDialog::getSaveFileName(
            this, QString(), QString::fromStdString(m_setup.SaveStart.string()),
            Str(texts.FileFilter));
        if (!path.isEmpty()) {
            // As the data-file dialog adds ".dat": a name typed without the suffix gets it.
            if (!path.endsWith(Str(texts.FileSuffix), Qt::CaseInsensitive)) {
                path += Str(texts.FileSuffix);
            }
            chosen = PathOf(path);
        }
    }
    if (!chosen) {
        return;
    }
    const features::TestDataFileResult result = m_presenter->Save(*chosen);
    SyncAll();
    Report(result, *chosen);
}

void TestDataWindow::Report(features::TestDataFileResult result,
                            const std::filesystem::path& file) {
    // Done shows nothing. Any other result becomes a message naming the file, shown through the
    // reporter, which the constructor has made non-null.
    if (result != features::TestDataFileResult::Done) {
        m_setup.Reporter->Show(features::TestDataFileMessage(result, file));
    }
}

bool RunTestDataCommand(model::Document& doc, int language, const std::filesystem::path& lastFolder,
                        TestDataFileDialogs dialogs, model::Reporter* reporter, QWidget* parent) {
    const std::filesystem::path home = PathOf(QDir::homePath());
    TestDataWindowSetup setup;
    setup.Language = language;
    setup.OpenFolder = shell::DialogStartFolder(lastFolder, doc, home);
    setup.SaveStart =
        features::TestDataSaveName(shell::SaveDialogStart(doc.DocFileName, lastFolder, doc, home));
    setup.Dialogs = std::move(dialogs);
    setup.Reporter = reporter;
    TestDataWindow window(doc.WorkingTestData, std::move(setup), parent);
    // exec blocks in a local event loop. Anything but Accepted (Cancel, Escape or closing the
    // window) returns false and leaves doc untouched.
    if (window.exec() != QDialog::Accepted) {
        return false;
    }
    window.TakeResult(doc.WorkingTestData);
    return true;
}

}  // namespace veloran::ui
