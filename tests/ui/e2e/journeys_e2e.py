#!/usr/bin/env python3
"""Journeys of a user through the window, with real input and a screen reader's view.

Started by run_under_xvfb.sh (a virtual display, a private session bus and its
accessibility bus): journeys_e2e.py APP TR40CTL [JOURNEY ...]. The pointer and
the keyboard are driven through the X server (xdotool); controls are found on
the accessibility bus (AT-SPI) by role and accessible name. Each journey
starts the program itself on its own data home and simulated devices, ends it
with SIGTERM (which writes the simulator's memory to the state file) and
checks what the devices hold and what the user's files say:

1. a recorded macro, reopened after a restart and saved again, keeps its file;
2. a key captured for a keyboard key reaches the keyboard's key table;
3. a Write the keyboard refuses keeps the editor's buttons for a retry, and
   the retry after the fault is cleared in the Simulator menu gets through;
4. the settings window closes when its device is unplugged;
5. a background picture chosen stays chosen after a restart;
6. the window opens in the middle of the screen;
7. the battery gauge of a wireless mouse is filled as far as its charge.

Every journey runs even when an earlier one failed; the failures are listed
at the end. Naming journeys on the command line runs only those.
"""
import glob
import json
import os
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (BUTTONS, Popups, Screen, Window, centre, click, click_at, device_state,  # noqa: E402
                         enabled, extents, find, press, showing, wait_for, xdotool)

KEY_SLOT_BYTES = 3        # a key table slot: function kind, parameter 1, parameter 2
KEYBOARD_KEY_KIND = 0x20  # "type this key": parameter 2 is its HID usage
WRITE_CONFIG_BLOCK = 0x09  # the command that writes the key table
ACCENT = (0x00, 0xA8, 0xFF)  # style.qss: the progress bar's chunk


# ---------------------------------------------------------------- shared steps

class Journey:
    """The programs one journey started, on one work folder (data home and state file)."""

    def __init__(self, app_binary, ctl_binary, work, popups):
        self.app_binary = app_binary
        self.ctl_binary = ctl_binary
        self.work = work
        self.popups = popups
        self.windows = []

    def window(self, *args, work=None):
        window = Window(self.app_binary, work or self.work, *args)
        self.windows.append(window)
        return window

    def write_state(self, devices):
        """Starts the simulator from these devices (members left out keep their defaults)."""
        os.makedirs(self.work, mode=0o700, exist_ok=True)
        with open(os.path.join(self.work, "state.json"), "w") as f:
            json.dump({"devices": devices}, f)

    def state(self, model):
        return device_state(os.path.join(self.work, "state.json"), model)

    def factory(self, model):
        """The memory a new simulated device starts with, as tr40ctl reads it in a folder of its own."""
        folder = os.path.join(self.work, "factory")
        os.makedirs(folder, exist_ok=True)
        state = os.path.join(folder, "state.json")
        subprocess.run([self.ctl_binary, "--simulate", model, "--sim-state", state, "--data-home", folder,
                        "read", model], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
        return device_state(state, model)


def open_tab(app, name):
    tab = click(app, BUTTONS, name)
    wait_for(name + " chosen", lambda: tab.getState().contains(pyatspi.STATE_CHECKED))


def children(acc, role):
    return [child for child in acc if child is not None and child.getRole() == role]


def choose_in_list(combo, item_name):
    """Opens a combo box with a real click and clicks one item of its list."""
    x, y, box = centre(combo)
    click_at(x, y)
    item = wait_for(item_name + " in the list", lambda: pyatspi.findDescendant(
        combo, lambda acc: acc is not None and acc.getRole() == pyatspi.ROLE_LIST_ITEM and acc.name == item_name))
    # The list is laid out under the combo box once it has opened.
    wait_for("the list open", lambda: box.x - 8 <= extents(item).x <= box.x + box.width and extents(item).y > 0)
    x, y, _ = centre(item)
    click_at(x, y)
    wait_for(item_name + " chosen", lambda: combo.name == item_name)


def key_function_combo(app):
    """The key editor's function list. A combo box is named by its current
    item on this platform, so it is found beside its label."""
    label = wait_for("the key editor", lambda: find(app, pyatspi.ROLE_LABEL, "Function"))
    return children(label.parent, pyatspi.ROLE_COMBO_BOX)[0]


def write_button(app):
    """The keyboard page's Write button, as a screen reader announces it."""
    return wait_for("the Write button, named for the keyboard", lambda: find(app, BUTTONS, "Write keys"))


def capture_key(app, drawing_button, key):
    """On the keyboard page: a click on a key of the drawing, the function
    "Keyboard key", a click into the key field and a key pressed there."""
    # A key of the drawing opens the editor once the keyboard has been read,
    # which may be a moment after the window shows.
    def editor_open():
        click(app, BUTTONS, drawing_button)
        return find(app, pyatspi.ROLE_LABEL, "Function")
    wait_for("the key editor after a click on " + drawing_button, editor_open)
    choose_in_list(key_function_combo(app), "Keyboard key")
    field = click(app, pyatspi.ROLE_TEXT, "Key")
    wait_for("the key field focused", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    time.sleep(0.3)  # the capture grabs the keyboard when the field takes the focus
    shown = text_of(field)
    xdotool("key", "--delay", "80", key)
    wait_for("the key shown in the field", lambda: text_of(field) != shown)


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, text.characterCount)


def message_box(app, text):
    """The message window that shows `text`, once it is up; its OK button."""
    label = wait_for("the message \"%s\"" % text, lambda: find(app, pyatspi.ROLE_LABEL, text))
    dialog = label
    while dialog.getRole() != pyatspi.ROLE_DIALOG:
        dialog = dialog.parent
    return find(dialog, BUTTONS, "OK")


def wait_written(button):
    """Waits out the write to the device that a click on `button` began. The
    write runs on the window's own thread: once the click has arrived (the
    button took the focus) and the write has begun, the next question over
    the accessibility bus is answered when the write is over."""
    wait_for("the click to arrive", lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
    time.sleep(0.5)  # the write begins 100 ms after the click
    button.getState()


def slot(config, number):
    at = number * KEY_SLOT_BYTES
    return config[at:at + KEY_SLOT_BYTES]


def near(colour, wanted, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def window_pixels(screen, window):
    box = extents(window)
    return screen.grab(box.x, box.y, box.width, box.height)


def main_frame(app):
    return wait_for("the main window", lambda: find(app, pyatspi.ROLE_FILLER, "TR40-MAXI"))


# ---------------------------------------------------------------- 1. macro

def macro_survives_restart(journey):
    """A macro recorded on the mouse is chosen again after a restart with a
    real click on its row: its steps show, and Save leaves its file as it was."""
    failures = []
    with journey.window("--simulate", "mouse") as w:
        open_tab(w.app, "Macros")
        click(w.app, BUTTONS, "New macro")
        ok = wait_for("the confirmation", lambda: find(w.app, BUTTONS, "OK"))
        press(ok)
        index = wait_for("macro.config", lambda: glob.glob(os.path.join(w.data_home, "*", "*", "macro.config")))[0]
        click(w.app, BUTTONS, "Record keys and mouse buttons")
        wait_for("the recording", lambda: find(w.app, BUTTONS, "Stop recording"))
        time.sleep(0.3)  # the grab is taken once the recording shows
        xdotool("key", "--delay", "80", "q", "w", "e")
        click(w.app, BUTTONS, "Stop recording")
        wait_for("the recording to end", lambda: find(w.app, BUTTONS, "Record keys and mouse buttons"))

    with open(index) as f:
        entry = json.load(f)["MacroInfo"][0]
    macro_file = os.path.join(os.path.dirname(index), entry["Guid"] + ".mac")
    with open(macro_file, "rb") as f:
        recorded = f.read()
    events = json.loads(recorded)["Events"]
    if len(events) != 6:
        failures.append("the recording of three keys holds %d steps" % len(events))

    with journey.window() as w:
        open_tab(w.app, "Macros")
        macros = wait_for("the macro list", lambda: find(w.app, pyatspi.ROLE_LIST, "Macros"))
        row = wait_for("the row of " + entry["MacroName"], lambda: pyatspi.findDescendant(
            macros, lambda acc: acc is not None and acc.name == entry["MacroName"] and showing(acc)))
        x, y, _ = centre(row)
        click_at(x, y)
        steps = wait_for("the step list", lambda: find(w.app, pyatspi.ROLE_LIST, "Steps of the macro"))
        try:
            wait_for("the macro's steps", lambda: steps.childCount >= len(events), seconds=5)
        except AssertionError:
            failures.append("a click on the macro's row shows %d of its %d steps" % (steps.childCount, len(events)))
        wait_written(click(w.app, BUTTONS, "Save the macro and write it to the device"))

    with open(macro_file, "rb") as f:
        saved = f.read()
    if saved != recorded:
        failures.append("Save changed the macro file:\nbefore %s\nafter  %s" % (recorded, saved))
    return failures


# ---------------------------------------------------------------- 2. key capture

# A key of the keyboard's drawing, its logical number (its slot in the key
# table), the key pressed in the key field and that key's HID usage.
CAPTURED_KEYS = [
    ("Button 65", 64, "b", 0x05),    # A types B
    ("Button 2", 1, "F5", 0x3E),     # F1 types F5
]


def key_capture(journey):
    """Keys captured in the key field of the keyboard page are written to the keyboard's key table."""
    failures = []
    factory = bytes.fromhex(journey.factory("keyboard")["config"])
    with journey.window("--simulate", "keyboard") as w:
        for drawing_button, _, key, _ in CAPTURED_KEYS:
            capture_key(w.app, drawing_button, key)
            write = write_button(w.app)
            wait_for("Write usable after the edit", lambda: enabled(write))
            x, y, _ = centre(write)
            click_at(x, y)
            # The buttons are usable exactly while an edit is not yet written.
            wait_for("the write of %s" % key, lambda: not enabled(write))

    config = bytes.fromhex(journey.state("keyboard")["config"])
    expected = bytearray(factory)
    for _, number, key, usage in CAPTURED_KEYS:
        expected[number * KEY_SLOT_BYTES:(number + 1) * KEY_SLOT_BYTES] = bytes([KEYBOARD_KEY_KIND, 0, usage])
        if slot(config, number) != slot(expected, number):
            failures.append("key %d holds %s after %s was captured, not %s"
                            % (number, slot(config, number).hex(), key, slot(expected, number).hex()))
    changed = [n for n in range(len(config) // KEY_SLOT_BYTES) if slot(config, n) != slot(expected, n)]
    others = [n for n in changed if n not in [number for _, number, _, _ in CAPTURED_KEYS]]
    if others:
        failures.append("keys nobody touched changed: %s" % others)
    return failures


# ---------------------------------------------------------------- 3. failed write

def failed_write_then_retry(journey):
    """The keyboard refuses its key table once; the editor keeps its buttons;
    with the fault cleared in the Simulator menu, Write again gets through."""
    failures = []
    journey.write_state([{"model": "keyboard", "paths": ["cable"],
                          "faults": {"refuse": {"0x%02x" % WRITE_CONFIG_BLOCK: 255}}}])
    with journey.window() as w:
        capture_key(w.app, "Button 65", "b")
        write = write_button(w.app)
        x, y, _ = centre(write)
        click_at(x, y)
        ok = message_box(w.app, "The settings could not be written to the device.")
        press(ok)
        time.sleep(0.5)
        for name in ("Apply", "Cancel", write.name):
            button = find(w.app, BUTTONS, name)
            if button is None or not enabled(button):
                failures.append("after the refused write %s is %s" % (name, "gone" if button is None else "disabled"))

        journey.popups.choose(find(w.app, BUTTONS, "Simulator"), "Keyboard 1", "Faults", "Clear the faults")
        wait_for("Write usable", lambda: enabled(write))
        x, y, _ = centre(write)
        click_at(x, y)
        try:
            wait_for("the second write", lambda: not enabled(write))
        except AssertionError:
            failures.append("the second write did not finish (the Write button stays usable)")

    keyboard = journey.state("keyboard")
    if keyboard.get("faults"):
        failures.append("the keyboard still has faults after Clear: %r" % keyboard["faults"])
    held = slot(bytes.fromhex(keyboard["config"]), 64)
    if held != bytes([KEYBOARD_KEY_KIND, 0, 0x05]):
        failures.append("after the retry key 64 holds %s, not 200005" % held.hex())
    return failures


# ---------------------------------------------------------------- 4. settings window

# Ways the mouse goes while the settings window is open. The settings window
# is modal, so the Simulator menu is used before it opens: the mouse's battery
# reads, every few seconds, count down to the pull.
UNPLUG_WAYS = [
    ("a fault that pulls the plug after 5 requests", ("Mouse 1", "Faults", "Pull the plug after 5 requests"), ()),
]


def settings_close_with_device(journey):
    """The settings window goes when the mouse is unplugged while it is open."""
    failures = []
    for number, (way, before, during) in enumerate(UNPLUG_WAYS):
        with journey.window("--simulate", "mouse", work=os.path.join(journey.work, str(number))) as w:
            if before:
                journey.popups.choose(find(w.app, BUTTONS, "Simulator"), *before)
            click(w.app, BUTTONS, "Settings")
            wait_for("the settings window", lambda: find(w.app, pyatspi.ROLE_DIALOG, "Settings"))
            if during:
                try:
                    journey.popups.choose(find(w.app, BUTTONS, "Simulator"), *during)
                except AssertionError:
                    failures.append("%s: the Simulator menu does not open while the settings window is open" % way)
                    continue
            try:
                wait_for("the settings window to close",
                         lambda: find(w.app, pyatspi.ROLE_DIALOG, "Settings") is None, seconds=40)
            except AssertionError:
                failures.append("%s: the settings window stays open" % way)
            if find(w.app, BUTTONS, "Performance") is not None:
                failures.append("%s: the mouse's page is still shown" % way)
            if xdotool("search", "--all", "--onlyvisible", "--pid", w.process.pid, "--name", "^Settings$",
                       check=False).strip():
                failures.append("%s: the X server still shows the settings window" % way)
    return failures


# ---------------------------------------------------------------- 5. background

def background_remembered(journey):
    """A background picture chosen in the skin chooser is the window's background after a restart."""
    failures = []
    screen = Screen()
    try:
        with journey.window("--simulate", "mouse") as w:
            frame = main_frame(w.app)
            time.sleep(0.5)
            before = window_pixels(screen, frame)
            journey.popups.clear()
            click(w.app, BUTTONS, "Background")
            chooser, picture = journey.popups.wait("the skin chooser", "Background 3")
            wait_for("the picture on screen", lambda: extents(picture).width > 0)
            x, y, _ = centre(picture)
            click_at(x, y)
            xdotool("key", "Escape")
            wait_for("the skin chooser to close", lambda: not showing(chooser))
            time.sleep(0.5)
            chosen = window_pixels(screen, frame)
        with journey.window() as w:
            frame = main_frame(w.app)
            time.sleep(0.5)
            restarted = window_pixels(screen, frame)
    finally:
        screen.close()

    changed = [(r, c) for r, row in enumerate(before) for c, pixel in enumerate(row)
               if not near(pixel, chosen[r][c], 12)]
    print("    the picture changed %d of %d pixels of the window" % (len(changed), len(before) * len(before[0])))
    if len(changed) < 1000:
        failures.append("choosing a picture changed only %d pixels of the window" % len(changed))
        return failures
    # The lighting preview of the drawing and the focus ring differ from run
    # to run; they are a few per cent of what the picture changes.
    kept = sum(1 for r, c in changed if near(restarted[r][c], chosen[r][c], 12))
    if kept < 0.8 * len(changed):
        failures.append("after a restart %d of the %d pixels the picture changed show it (%d show the default)"
                        % (kept, len(changed), sum(1 for r, c in changed if near(restarted[r][c], before[r][c], 12))))
    return failures


# ---------------------------------------------------------------- 6. centred

def window_centred(journey):
    """The window's first showing is in the middle of the screen."""
    failures = []
    screen_width, screen_height = map(int, xdotool("getdisplaygeometry").split())
    with journey.window("--simulate", "mouse") as w:
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", w.window_id).split())
        x, y, width, height = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    print("    a %dx%d window at %d,%d on a %dx%d screen" % (width, height, x, y, screen_width, screen_height))
    for axis, at, size, whole in (("left", x, width, screen_width), ("top", y, height, screen_height)):
        if abs(at - (whole - size) / 2) > 2:
            failures.append("the window's %s edge is at %d, not %g" % (axis, at, (whole - size) / 2))
    return failures


# ---------------------------------------------------------------- 7. battery

BATTERY_CHARGES = [80, 30]   # percent; the gauge is filled from the left


def battery_gauge(journey):
    """The battery gauge of a wireless mouse fills its charge's share of its width, from the left, in the accent."""
    failures = []
    screen = Screen()
    try:
        for charge in BATTERY_CHARGES:
            journey.write_state([{"model": "mouse", "paths": ["receiver"], "linked": True,
                                  "status": "%02x02" % charge}])
            with journey.window() as w:
                gauge = wait_for("the battery gauge", lambda: find(w.app, pyatspi.ROLE_PROGRESS_BAR, "Battery"))
                try:
                    wait_for("the charge read", lambda: gauge.queryValue().currentValue == charge)
                except AssertionError:
                    failures.append("at %d%% the gauge's value is %g" % (charge, gauge.queryValue().currentValue))
                time.sleep(0.3)  # painted after the value is set
                box = extents(gauge)
                row = screen.grab(box.x, box.y + box.height // 2, box.width, 1)[0]
            filled = [near(pixel, ACCENT) for pixel in row]
            share = sum(filled) / len(filled)
            print("    charge %d%%: %s" % (charge, "".join("#" if f else "." for f in filled)))
            if abs(share - charge / 100) > 0.1:
                failures.append("at %d%% the gauge is %.2f filled" % (charge, share))
            if not filled[0] or filled[-1]:
                failures.append("at %d%% the gauge is not filled from the left" % charge)
    finally:
        screen.close()
    return failures


JOURNEYS = [macro_survives_restart, key_capture, failed_write_then_retry, settings_close_with_device,
            background_remembered, window_centred, battery_gauge]


def main():
    app_binary, ctl_binary, chosen = sys.argv[1], sys.argv[2], sys.argv[3:]
    root = tempfile.mkdtemp(prefix="tr40-journeys-")
    popups = Popups()
    failures = []
    try:
        for run in JOURNEYS:
            if chosen and run.__name__ not in chosen:
                continue
            started = time.time()
            journey = Journey(app_binary, ctl_binary, os.path.join(root, run.__name__), popups)
            try:
                found = run(journey)
            except Exception:
                found = ["stopped: " + traceback.format_exc().strip().splitlines()[-1]]
                traceback.print_exc()
            finally:
                for window in journey.windows:
                    window.end()
            for window in journey.windows:
                found += window.failures()
            print("%s: %s (%.0f s)" % (run.__name__, "failed" if found else "ok", time.time() - started))
            failures += ["%s: %s" % (run.__name__, failure) for failure in found]
    finally:
        popups.close()
    for failure in failures:
        print("FAIL:", failure)
    print("journeys end to end:", "failed" if failures else "ok", "(files in %s)" % root)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
