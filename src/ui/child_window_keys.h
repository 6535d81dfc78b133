#pragma once
/// The keys every child screen of the document area answers alike, whichever screen it is (the
/// main window gives them to each child window it opens):
///
/// - Escape closes the screen, unless a control inside took the key first: an in-place editor
///   with typing in it puts the text back, an open list closes its popup. A second Escape then
///   closes the screen.
/// - Ctrl+F4 closes the screen, whatever has the focus inside it.
/// - Enter or Return on a focused push button presses it, as Space does (the screens are not
///   dialogs, where the buttons do this themselves).
///
/// When a child window has closed, the focus goes to the one that was in front before it: to the
/// control that last had the focus in it, or its first control. The channel grid takes it on its
/// current cell.

class QMdiArea;
class QMdiSubWindow;

namespace veloran::ui {

/// Gives sub (a window of area) the keys above.
void InstallChildWindowKeys(QMdiArea& area, QMdiSubWindow& sub);

/// Activates a child window and gives it the focus (as after a close): front, else the active
/// one, else the last one active; does nothing when none is open.
void FocusFrontChildWindow(QMdiArea& area, QMdiSubWindow* front = nullptr);

}  // namespace veloran::ui
