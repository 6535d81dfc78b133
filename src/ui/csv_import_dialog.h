#pragma once
/// File › Import CSV…'s dialog (FrmImportCsv): the file's check shown before anything is written.
/// It shows how many rows can be taken and how many cannot, the refused rows (line, column,
/// reason in the current language) and the notes on the rows that can be taken, and offers the
/// two choices of an import: rows placed in file order from a channel number (Location ignored)
/// and an emptied channel table (the VFO stays). Every change of a choice checks the file again.
/// OK (CommandOK) is offered only while at least one row can be taken; nothing is written here,
/// the caller applies Check() with Options() after Accepted.

#include <QDialog>
#include <string>

#include "channels/channel_csv.h"
#include "codec/frequency.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace veloran::ui {

/// "<reason> <detail>", the detail left out when empty.
QString CsvReasonText(int messageId, const std::string& detail);

class CsvImportDialog final : public QDialog {
    Q_OBJECT

  public:
    /// text: the whole file; fileLabel: the file's name as shown.
    CsvImportDialog(std::string text, const codec::BandState& band, const QString& fileLabel,
                    QWidget* parent = nullptr);

    const channels::CsvImportOptions& Options() const { return m_options; }
    const channels::CsvImportCheck& Check() const { return m_check; }

  private:
    void Recheck();

    std::string m_text;
    const codec::BandState& m_band;
    channels::CsvImportOptions m_options;
    channels::CsvImportCheck m_check;
    QCheckBox* m_renumber = nullptr;
    QSpinBox* m_renumberFrom = nullptr;
    QCheckBox* m_replaceAll = nullptr;
    QLabel* m_taken = nullptr;
    QLabel* m_refusedCount = nullptr;
    QLabel* m_verdict = nullptr;
    QTableWidget* m_refusals = nullptr;
    QListWidget* m_notes = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace veloran::ui
