#pragma once
/// The radio information screen (FrmRadioInfo): shows what the last radio-information read found
/// (model::LocalInfo). It only displays: the boxes are read-only and the lists cannot be changed;
/// it is not refreshed while open (asking again closes it and reads the radio anew).

#include <QString>
#include <QWidget>

#include "model/local_info.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace veloran::ui {

/// The help topic of the screen.
inline constexpr int kRadioInfoHelpContext = 3600;

class RadioInfoWindow final : public QWidget {
    Q_OBJECT
  public:
    /// The object name is the screen name (shell::kScreenRadioInfo), so the main window's
    /// ShowChildWindow / CloseWindowByName find it.
    explicit RadioInfoWindow(const model::LocalInfo& info, QWidget* parent = nullptr);

    /// The boxes by field name ("SalesAreaCode", "BatchNo", ... "SalesPerson"), for tests. A box is
    /// named "Text" and its field ("TextSerialNo"); the lists are "ComboInfoModel" and
    /// "ComboInfoBand", the several-line box "TextRepairReason".
    QLineEdit* Field(const QString& fieldName) const;
    QPlainTextEdit* RepairReasonBox() const { return m_repairReason; }
    QComboBox* ModelList() const { return m_model; }
    QComboBox* BandList() const { return m_band; }
    QPushButton* HelpButton() const { return m_help; }
    QPushButton* CloseButton() const { return m_close; }

  signals:
    /// Help was pressed: open the help at this context (3600).
    void HelpRequested(int context);

  private:
    QComboBox* m_model = nullptr;
    QComboBox* m_band = nullptr;
    QPlainTextEdit* m_repairReason = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace veloran::ui
