#pragma once
/// File › Compare with…: the differences between the open document and a data file, one row a
/// difference (field, value in this document, value in the other file), or a line saying there
/// are none; read-only, with a Close button.

#include <QDialog>
#include <vector>

#include "shell/document_diff.h"

class QTableWidget;
class QLabel;

namespace veloran::ui {

class CompareDialog : public QDialog {
    Q_OBJECT
  public:
    /// fileName is the other file's name, shown in the title.
    CompareDialog(const std::vector<shell::DiffLine>& lines, const QString& fileName,
                  QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    QLabel* Summary() const { return m_summary; }

  private:
    QTableWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
};

}  // namespace veloran::ui
