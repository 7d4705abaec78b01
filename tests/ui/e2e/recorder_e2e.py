#!/usr/bin/env python3
"""The macro recorder with real input, on a simulated mouse.

Started by run_under_xvfb.sh. The pointer opens the macro page, adds a macro
and starts the recorder; xdotool then types keys 50 ms apart and clicks the
right button through the X server (XTEST), as a keyboard and a mouse would;
a left click on Stop ends the recording. The macro file must hold the
presses, the releases and the delays between them, in order.
Prints the recorded delays; their spread around 50 ms is the recorder's
measured accuracy.
"""
import glob
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (BUTTONS, centre, click_at, find, find_app, program_env, report, wait_for,  # noqa: E402
                         xdotool)

GAP_MS = 50
# The test checks that the delays are the gaps between the events; how
# close they come to 50 ms on a busy machine is measured, not asserted here:
# xdotool's own sleeps overshoot when the machine is loaded.
SHORTEST_MS = GAP_MS - 5
LONGEST_MS = 3 * GAP_MS


def press_on_screen(app, name):
    button = wait_for(name, lambda: find(app, BUTTONS, name))
    wait_for(name + " on screen", lambda: button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width > 0)
    x, y, _ = centre(button)
    click_at(x, y)


def main():
    app_binary = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tr40-rec-")
    env = program_env(work)
    failures = []
    program = subprocess.Popen([app_binary, "--simulate", "mouse", "--data-home", work], env=env,
                               stderr=subprocess.DEVNULL)
    try:
        xdotool("search", "--sync", "--onlyvisible", "--name", "TR40-MAXI")
        app = wait_for("the program on the accessibility bus", find_app)
        press_on_screen(app, "Macros")
        press_on_screen(app, "New macro")
        ok = wait_for("the confirmation", lambda: find(app, BUTTONS, "OK"))
        ok.queryAction().doAction(0)
        wait_for("the macro", lambda: glob.glob(os.path.join(work, "**", "macro.config"), recursive=True))
        press_on_screen(app, "Record keys and mouse buttons")
        time.sleep(0.3)
        # Keys 50 ms apart (xdotool adds no delay of its own), then a right
        # click; the grab takes them all.
        steps = []
        for key in ("a", "b", "c"):
            steps += ["keydown", "--delay", "0", key, "sleep", str(GAP_MS / 1000),
                  "keyup", "--delay", "0", key, "sleep", str(GAP_MS / 1000)]
        xdotool(*steps, "click", "3")
        time.sleep(0.3)
        press_on_screen(app, "Stop recording")
        time.sleep(0.5)
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=20)

    files = glob.glob(os.path.join(work, "**", "*.mac"), recursive=True)
    if len(files) != 1:
        failures.append("%d macro files" % len(files))
    else:
        events = json.load(open(files[0]))["Events"]
        shape = [(e["Action"], e["Button"], e["Type"]) for e in events]
        expected = [("down", 4, 10), ("up", 4, 10), ("down", 5, 10), ("up", 5, 10), ("down", 6, 10), ("up", 6, 10),
                    ("down", 2, 1), ("up", 2, 1)]
        if shape != expected:
            failures.append("recorded %r" % shape)
        delays = [int(e["Delay"]) for e in events[:5]]
        print("recorded key delays (ms):", delays)
        for delay in delays:
            if not SHORTEST_MS <= delay <= LONGEST_MS:
                failures.append("a delay of %d ms for keys %d ms apart" % (delay, GAP_MS))
    return report("recorder end to end", failures, program)


if __name__ == "__main__":
    sys.exit(main())
