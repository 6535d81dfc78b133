#pragma once
/// File › Backups...: the automatic backups of the radio transfers, newest first, one row each
/// with date and time, kind (read from a radio / written to one), model and band (as the model
/// dialog lists it). Open (or a double click, or Enter on a row) closes the dialog with the
/// chosen backup; Close (or Escape) with none. With no backups the list is replaced by a line
/// naming the folder they go to.

#include <QDialog>
#include <filesystem>
#include <optional>
#include <vector>

#include "shell/backup_store.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace veloran::ui {

class BackupsDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit BackupsDialog(const std::filesystem::path& folder, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_list; }
    QPushButton* OpenButton() const { return m_open; }
    /// The backup chosen with Open; nothing before, or when closed otherwise.
    const std::optional<std::filesystem::path>& Chosen() const { return m_chosen; }

  private:
    void OpenCurrent();

    std::vector<shell::BackupEntry> m_entries;
    QTreeWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_open = nullptr;
    std::optional<std::filesystem::path> m_chosen;
};

}  // namespace veloran::ui
