/*
 * Sends the accessibility events a table sends when its editor closes and reopens, for tables
 * whose single editor moves from cell to cell. AccessibleCell finds the cell through the view's
 * table interface, and the two Tell functions raise their events on that cell. Both return at once
 * while no assistive client is active.
 */
#include "ui/table_accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QWidget>

namespace veloran::ui {

QAccessibleInterface* AccessibleCell(QAbstractItemView* view, int row, int column) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    // A view whose accessible interface is not a table gives no cell, so neither Tell function
    // sends a cell event for it.
    if (table == nullptr || table->tableInterface() == nullptr) {
        return nullptr;
    }
    return table->tableInterface()->cellAt(row, column);
}

void TellCellEntered(QAbstractItemView* view, int row, int column, QWidget* editor) {
    if (!QAccessible::isActive()) {
        return;
    }
    if (QAccessibleInterface* cell = AccessibleCell(view, row, column)) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        QAccessibleEvent selection(cell, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
    }
    if (editor != nullptr && editor->hasFocus()) {
        QAccessibleEvent focus(editor, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void TellCellRenamed(QAbstractItemView* view, int row, int column) {
    if (!QAccessible::isActive()) {
        return;
    }
    if (QAccessibleInterface* cell = AccessibleCell(view, row, column)) {
        QAccessibleEvent named(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

}  // namespace veloran::ui
