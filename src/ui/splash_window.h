#pragma once
/// The splash window (frmSplash): the start picture of the interface language, shown until 2000 ms
/// have passed or the user clicks it; then it emits Finished (the main window is shown) and closes.

#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace veloran::ui {

class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    /// picturePath: StartE.jpg or StartC.jpg in the program folder. A picture that cannot be
    /// loaded leaves an empty window of the picture's size, which closes on time as usual.
    explicit SplashWindow(const QString& picturePath, QWidget* parent = nullptr);

    /// Shows the window and starts the 2000 ms timer.
    void Start();
    static constexpr int kShowMs = 2000;

  signals:
    /// Emitted once, when the time is up or the picture was clicked.
    void Finished();

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Finish();

    QLabel* m_picture = nullptr;
    QTimer m_timer;
    bool m_finished = false;
};

}  // namespace veloran::ui
