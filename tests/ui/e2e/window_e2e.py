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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (BUTTONS, centre, click_at, find, find_app, press, program_env, report,  # noqa: E402
                         wait_for, xdotool)

BANK_STAGE = 14      # the first DPI stage in the settings bank
STAGE_SIZE = 9
POLLING = 11


def memory(state_file):
    with open(state_file) as f:
        state = json.load(f)
    return bytes.fromhex(state["devices"][0]["memory"])


def stage_code(bank, stage):
    at = BANK_STAGE + STAGE_SIZE * stage + 2
    return bank[at] | bank[at + 1] << 8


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
