#include "ui/main_window.h"

#include <QMdiArea>
#include <QStatusBar>

namespace veloran::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle("Veloran");
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    statusBar()->showMessage("Ready");
    resize(1000, 720);
}

}  // namespace veloran::ui
