#!/usr/bin/env bash
# Runs an end-to-end test of the window on a virtual display (Xvfb) inside a
# private session bus, so that real input events and the accessibility bus
# reach the program as they do on a desktop. Usage: run_under_xvfb.sh TEST.py APP
# TR40_E2E_SCREEN gives the screen as WIDTHxHEIGHTxDEPTH (1280x800x24 unless set).
set -euo pipefail
for tool in xvfb-run dbus-run-session xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs it)" >&2; exit 1; }
done
# Debian's own Python carries pyatspi (another python3 may come first on PATH).
exec xvfb-run -a -s "-screen 0 ${TR40_E2E_SCREEN:-1280x800x24} -nolisten tcp" dbus-run-session -- /usr/bin/python3 "$@"
