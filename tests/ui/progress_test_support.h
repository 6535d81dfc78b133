#pragma once
// Cancels a transfer from its progress window, as a user does, once its bar has come far enough.

#include <QTest>

#include "ui/progress_window.h"
#include "ui_app.h"

namespace veloran::uitest {

/// While it lives: once the modal progress window's bar has reached percent, a real click on its
/// Cancel button, or Escape.
class CancelProgressAt {
  public:
    explicit CancelProgressAt(int percent, bool escape = false)
        : m_when([percent, escape](QWidget* modal) {
              auto* window = qobject_cast<ui::ProgressWindow*>(modal);
              if (window == nullptr || window->Percent() < percent) {
                  return false;
              }
              if (escape) {
                  QTest::keyClick(window, Qt::Key_Escape);
              } else {
                  QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
              }
              return true;
          }) {}
    bool Done() const { return m_when.Done(); }

  private:
    WhenModal m_when;
};

}  // namespace veloran::uitest
