#pragma once
/// What the tables edited in place (the channel grid, the FM memories) tell assistive technology
/// beyond what Qt's table view tells by itself.
///
/// Their editors are one text box (or list) moved from cell to cell, so the focus never leaves it
/// while the current cell changes, and Qt would tell nothing. These calls tell what a table whose
/// editor closes and opens tells: the cell entered takes the focus and is the one selected, then
/// the editor laid over it takes the focus again.

class QAbstractItemView;
class QAccessibleInterface;
class QWidget;

namespace veloran::ui {

/// The accessible cell of view at (row, column), counted from 0 as in the model; nullptr if none.
QAccessibleInterface* AccessibleCell(QAbstractItemView* view, int row, int column);

/// The cell (row, column) of view was entered: focus and selection events for it, then a focus
/// event for editor when it has the focus. Nothing while accessibility is off.
void TellCellEntered(QAbstractItemView* view, int row, int column, QWidget* editor);

/// The cell's name (which carries its value) changed.
void TellCellRenamed(QAbstractItemView* view, int row, int column);

}  // namespace veloran::ui
