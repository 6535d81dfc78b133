#pragma once

#include <QMainWindow>

class QMdiArea;

namespace veloran::ui {

/// The program's main window: a multiple-document area that holds the editor screens.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);

  private:
    QMdiArea* m_mdiArea = nullptr;
};

}  // namespace veloran::ui
