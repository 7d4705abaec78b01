#!/usr/bin/env python3
"""The window as a user and a screen reader meet it, on a simulated mouse.

Started by run_under_xvfb.sh (a virtual display and a private session bus).
1. Real input: the pointer clicks the "Performance" tab and then the groove
   of the slider "DPI stage 2", as xdotool sends them through the X server.
2. A screen reader: through the accessibility bus (AT-SPI) the test finds
   controls by role and name, presses buttons and sets a slider's value.
3. A second copy hands over to the first and leaves; the first answers
   QueryDevices on the session bus.
Then the program is ended with SIGTERM, which writes the simulated mouse's
memory to the state file; the test reads what the mouse holds.
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import dbus
import pyatspi

BANK_STAGE = 14      # the first DPI stage in the settings bank
STAGE_SIZE = 9
POLLING = 11


def wait_for(what, predicate, seconds=20.0):
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("gave up waiting for " + what)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name in ("tr40-maxi", "TR40-MAXI"):
            return app
    return None


BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)


def find(node, roles, name):
    """The first control shown on screen with one of these roles and this accessible name."""
    roles = roles if isinstance(roles, tuple) else (roles,)

    def matches(acc):
        return (acc is not None and acc.getRole() in roles and acc.name == name
                and acc.getState().contains(pyatspi.STATE_SHOWING))
    return pyatspi.findDescendant(node, matches)


def centre(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2, extents


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def click_at(x, y):
    xdotool("mousemove", "--sync", x, y)
    xdotool("click", "1")


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Toggle", "toggle"):
        if wanted in names:
            return action.doAction(names.index(wanted))
    return action.doAction(0)


def memory(state_file):
    with open(state_file) as f:
        state = json.load(f)
    return bytes.fromhex(state["devices"][0]["memory"])


def stage_code(bank, stage):
    at = BANK_STAGE + STAGE_SIZE * stage + 2
    return bank[at] | bank[at + 1] << 8


def program_env(work):
    """The program's environment: on the virtual display, seen on the accessibility bus, its files in work."""
    env = dict(os.environ)
    env.update({
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "XDG_CONFIG_HOME": os.path.join(work, "config"),
        "XDG_RUNTIME_DIR": work,
        "ASAN_OPTIONS": "detect_leaks=0",
    })
    env.pop("QT_QPA_PLATFORM", None)
    return env


def report(what, failures, program):
    """Prints the failures (a program that did not end with 0 among them); the exit status."""
    if program.returncode != 0:
        failures.append("the program ended with %d" % program.returncode)
    for failure in failures:
        print("FAIL:", failure)
    print(what + ":", "failed" if failures else "ok")
    return 1 if failures else 0


def main():
    app_binary = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tr40-e2e-")
    state = os.path.join(work, "state.json")
    env = program_env(work)
    # A first run writes the factory memory, so the test knows where it started.
    subprocess.run([app_binary, "--simulate", "mouse", "--sim-state", state, "--data-home", work,
                    "--screenshot", os.path.join(work, "shots")], env=dict(env, QT_QPA_PLATFORM="offscreen"),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    before = memory(state)

    failures = []
    program = subprocess.Popen([app_binary, "--sim-state", state, "--data-home", work], env=env,
                               stderr=subprocess.DEVNULL)
    try:
        xdotool("search", "--sync", "--onlyvisible", "--name", "TR40-MAXI")
        app = wait_for("the program on the accessibility bus", find_app)
        window = wait_for("the performance tab", lambda: find(app, BUTTONS, "Performance"))

        # 1. Real pointer events.
        x, y, _ = centre(window)
        click_at(x, y)
        slider = wait_for("DPI stage 2", lambda: find(app, pyatspi.ROLE_SLIDER, "DPI stage 2"))
        wait_for("the slider on screen", lambda: slider.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width > 0)
        _, y, extents = centre(slider)
        click_at(extents.x + extents.width - 3, y)   # on the groove, right of the handle
        wait_for("the slider to move", lambda: slider.queryValue().currentValue > stage_code(before, 1))
        moved = int(slider.queryValue().currentValue)

        # 2. A screen reader: set a value, press options.
        third = find(app, pyatspi.ROLE_SLIDER, "DPI stage 3")
        third.queryValue().currentValue = 100
        press(wait_for("the sensor options", lambda: find(app, BUTTONS, "Sensor")))
        rate = wait_for("the 1000 Hz option", lambda: find(app, BUTTONS, "1000"))
        press(rate)
        time.sleep(0.5)

        # 3. One copy per session: a second copy hands over and leaves with 0;
        # the first answers other programs on the session bus.
        second = subprocess.run([app_binary, "--simulate", "mouse", "--data-home", work], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        if second.returncode != 0:
            failures.append("a second copy ended with %d" % second.returncode)
        if program.poll() is not None:
            failures.append("the first copy ended when the second started")
        bus = dbus.SessionBus()
        service = bus.get_object("org.kelvaron.TR40Maxi", "/org/kelvaron/TR40Maxi")
        devices = [int(v) for v in service.QueryDevices(dbus_interface="org.kelvaron.TR40Maxi")]
        if len(devices) != 256 or devices[:5] != [2, 3, 0, 2, 4]:
            failures.append("QueryDevices answered %r" % devices[:8])
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=20)

    after = memory(state)
    if stage_code(after, 1) != moved:
        failures.append("stage 2 holds %d, the slider showed %d" % (stage_code(after, 1), moved))
    if stage_code(after, 2) != 100:
        failures.append("stage 3 holds %d, not 100" % stage_code(after, 2))
    if after[POLLING] != 3:
        failures.append("polling rate index %d, not 3" % after[POLLING])
    return report("window end to end", failures, program)


if __name__ == "__main__":
    sys.exit(main())
