#!/usr/bin/python3
"""Walks the window program's accessibility tree through the desktop accessibility bus (AT-SPI),
as a screen reader such as Orca reads it, and fails on any showing control whose name is empty
or only repeats its current value.

    accessible_names_walk.py LANGUAGE_FOLDER LANGUAGE

Run by accessible_names_test.sh with the program already started on a private session bus (the
accessibility bus launched, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) in LANGUAGE (1 English,
2 Chinese). The child screens are opened through the menus by their AT-SPI actions; the modal
dialogs by their access keys (xdotool), since an action that opens a modal dialog returns only
once the dialog has closed. Each dialog is closed with Escape. Prints the screens, controls and
distinct names it counted.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi

# Menus (caption message numbers) and their items.
FILE, EDIT, PROGRAM, SETTINGS, HELP, WINDOW, CHANNEL_EDIT = (
    10000, 10200, 10300, 10400, 10700, 10600, 10800)
CLOSE_ALL = 10602
# The child screens: the menu item's caption message.
CHILD_SCREENS = [10201, 10202, 10203, 10204, 10206]
# The modal dialogs: (menu, item).
DIALOGS = [
    (10100, 10101),  # Model Information
    (SETTINGS, 10401),  # Comm Port
    (SETTINGS, 10402),  # Language
    (SETTINGS, 10808),  # Editing Habits
    (PROGRAM, 10303),  # Programming Password
    (PROGRAM, 28145),  # Write to Several Radios
    (CHANNEL_EDIT, 27750),  # Sort Channels
    (EDIT, 10208),  # Channel Batch Setting
    (FILE, 27656),  # Backups
    (HELP, 10702),  # About
]
GRID_EDIT_BUTTON = 14023
GRID_COLUMN_RX = 14002

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_TOOL_BAR, pyatspi.ROLE_STATUS_BAR, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY,
}
# Their items are named by their own text; the walk does not go into them.
HOLDS_ITEMS = {
    pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_BAR,
}


def load_texts(folder, language):
    """The language file's texts by message number."""
    name = "english.ini" if language == 1 else "chinese.ini"
    texts = {}
    with open(os.path.join(folder, name), encoding="utf-8") as ini:
        for line in ini:
            match = re.match(r"^(\d+)=(.*)$", line.rstrip("\n"))
            if match:
                texts[int(match.group(1))] = match.group(2)
    return texts


def plain(caption):
    """A caption without its access key and trailing dots, as the language file has it ("&Open",
    "打开(&O)") or as the menus announce it (where "(&O)" may come as "(O)")."""
    caption = re.sub(r"\(&?[A-Za-z0-9]\)", "", caption)
    caption = re.sub(r"&(.)", r"\1", caption)
    return caption.rstrip(".").strip()


def access_key(caption):
    match = re.search(r"&([^&])", caption)
    return match.group(1).lower() if match else None


def wait_for(what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = what()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.2)
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name and app.name.lower() == "veloran":
            return app
    return None


def children(node):
    try:
        return [child for child in node if child is not None]
    except Exception:
        return []


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def descendants(node, keep):
    """Every showing descendant of node for which keep(node) holds."""
    found = []
    for child in children(node):
        if not showing(child):
            continue
        if keep(child):
            found.append(child)
        found.extend(descendants(child, keep))
    return found


def value_of(node, role):
    """What the control shows: its text, its number, or the entry a list box shows."""
    try:
        text = node.queryText()
        return text.getText(0, -1).strip()
    except NotImplementedError:
        pass
    except Exception:
        pass
    try:
        return str(node.queryValue().currentValue)
    except Exception:
        pass
    if role == pyatspi.ROLE_COMBO_BOX:
        for child in children(node):
            try:
                selection = child.querySelection()
                if selection.nSelectedChildren > 0:
                    return selection.getSelectedChild(0).name.strip()
            except Exception:
                pass
    return ""


class Audit:
    def __init__(self):
        self.screens = 0
        self.controls = 0
        self.names = set()
        self.faults = []

    def walk(self, node, screen, depth=0):
        if depth > 40:
            return
        for child in children(node):
            if not showing(child):
                continue
            role = child.getRole()
            editable_text = role == pyatspi.ROLE_TEXT and child.getState().contains(
                pyatspi.STATE_FOCUSABLE)
            if role in CONTROL_ROLES or editable_text:
                self.controls += 1
                name = (child.name or "").strip()
                value = value_of(child, role)
                what = "%s: %s" % (screen, child.getRoleName())
                if not name:
                    self.faults.append("%s showing '%s' has no name" % (what, value))
                elif value and name == value:
                    self.faults.append("%s is named only by its value '%s'" % (what, value))
                else:
                    self.names.add(name)
            if role not in HOLDS_ITEMS:
                self.walk(child, screen, depth + 1)

    def screen(self, node, screen):
        self.screens += 1
        self.walk(node, screen)


def main():
    folder, language = sys.argv[1], int(sys.argv[2])
    texts = load_texts(folder, language)
    audit = Audit()

    app = wait_for(application, 60)
    if app is None:
        print("FAIL: the program did not appear on the accessibility bus")
        return 1

    def main_window():
        for window in children(app):
            if window.getRole() == pyatspi.ROLE_FRAME and showing(window):
                return window
        return None

    frame = wait_for(main_window, 60)
    if frame is None:
        print("FAIL: no main window on the accessibility bus")
        return 1
    time.sleep(1)

    def menu_item(menu_id, item_id):
        bar = descendants(frame, lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
        if not bar:
            return None
        for menu in children(bar[0]):
            if plain(menu.name or "") == plain(texts[menu_id]):
                for node in children(menu):
                    for item in [node] + children(node):
                        if plain(item.name or "") == plain(texts[item_id]):
                            return item
        return None

    def run_item(menu_id, item_id):
        item = wait_for(lambda: menu_item(menu_id, item_id), 10)
        if item is None:
            audit.faults.append("no menu item '%s'" % plain(texts[item_id]))
            return False
        action = item.queryAction()
        action.doAction(0)
        time.sleep(0.8)
        return True

    audit.screen(frame, "main window")

    for item_id in CHILD_SCREENS:
        run_item(WINDOW, CLOSE_ALL)
        if not run_item(EDIT, item_id):
            continue
        audit.screen(frame, plain(texts[item_id]))

    # The channel dialog, from the grid's Edit button.
    run_item(WINDOW, CLOSE_ALL)
    run_item(EDIT, 10201)
    button = wait_for(lambda: [b for b in descendants(frame, lambda n: n.getRole() ==
                                                       pyatspi.ROLE_PUSH_BUTTON)
                               if plain(b.name or "") == plain(texts[GRID_EDIT_BUTTON])])
    if button:
        button[0].queryAction().doAction(0)
        time.sleep(0.8)
        audit.screen(frame, plain(texts[GRID_EDIT_BUTTON]))
    else:
        audit.faults.append("the grid's Edit button was not found")

    # A few cells of the grid say their channel and column.
    run_item(WINDOW, CLOSE_ALL)
    run_item(EDIT, 10201)
    tables = descendants(frame, lambda n: n.getRole() in (pyatspi.ROLE_TABLE,
                                                          pyatspi.ROLE_TREE_TABLE))
    if not tables:
        audit.faults.append("the channel grid shows no table")
    else:
        table = tables[0].queryTable()
        column = plain(texts[GRID_COLUMN_RX])
        for row in range(3):
            cell = None
            for c in range(table.nColumns):
                header = table.getColumnHeader(c)
                if header is not None and (header.name or "").startswith(column):
                    cell = table.getAccessibleAt(row, c)
            name = cell.name if cell is not None else ""
            if str(row + 1) not in name or column not in name:
                audit.faults.append("grid cell of channel %d is announced as '%s'" %
                                    (row + 1, name))

    run_item(WINDOW, CLOSE_ALL)
    run_item(EDIT, 10201)
    for menu_id, item_id in DIALOGS:
        try:
            frame.queryComponent().grabFocus()
        except Exception:
            pass
        subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+" + access_key(texts[menu_id])],
                       check=False)
        time.sleep(0.4)
        subprocess.run(["xdotool", "key", "--clearmodifiers", access_key(texts[item_id])],
                       check=False)

        def dialog():
            for window in children(app):
                if window.getRole() == pyatspi.ROLE_DIALOG and showing(window):
                    return window
            return None

        box = wait_for(dialog, 15)
        if box is None:
            audit.faults.append("'%s' showed no dialog" % plain(texts[item_id]))
            subprocess.run(["xdotool", "key", "Escape", "Escape"], check=False)
            continue
        time.sleep(0.5)
        audit.screen(box, plain(texts[item_id]))
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        if not wait_for(lambda: dialog() is None, 10):
            audit.faults.append("Escape did not close '%s'" % plain(texts[item_id]))

    print("language %d: %d screens, %d controls, %d names" %
          (language, audit.screens, audit.controls, len(audit.names)))
    for fault in audit.faults:
        print("FAULT: " + fault)
    return 1 if audit.faults else 0


if __name__ == "__main__":
    sys.exit(main())
