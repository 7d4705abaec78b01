"""What the window's end-to-end tests share: finding controls on the
accessibility bus (AT-SPI), real input through the X server (xdotool), the
program's environment, the screen's pixels and the final report.

The tests run under run_under_xvfb.sh: a virtual display, a private session
bus and its accessibility bus.
"""
import ctypes
import ctypes.util
import json
import os
import signal
import subprocess
import time

import pyatspi
from gi.repository import GLib

BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)


def wait_for(what, predicate, seconds=20.0):
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("gave up waiting for " + what)


def find_app(pid=None):
    """The program on the accessibility bus; with pid, that process's copy only."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is None or app.name not in ("tr40-maxi", "TR40-MAXI"):
                continue
            if pid is None or app.get_process_id() == pid:
                return app
        except Exception:  # an application that left while the desktop was listed
            continue
    return None


def showing(acc):
    try:
        return acc is not None and acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # gone from the bus
        return False


def find(node, roles, name):
    """The first control shown on screen, under node, with one of these roles and this accessible name."""
    roles = roles if isinstance(roles, tuple) else (roles,)
    for child in node:
        # Nothing under a control that is not shown is shown: its subtree is
        # left out, which spares most of the questions over the bus.
        if not showing(child):
            continue
        try:
            if child.name == name and child.getRole() in roles:
                return child
        except Exception:  # gone from the bus
            continue
        found = find(child, roles, name)
        if found is not None:
            return found
    return None


def extents(accessible):
    return accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def centre(accessible):
    box = extents(accessible)
    return box.x + box.width // 2, box.y + box.height // 2, box


def enabled(accessible):
    state = accessible.getState()
    return state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_SENSITIVE)


def xdotool(*args, check=True):
    """Runs xdotool; its output."""
    return subprocess.run(["xdotool", *map(str, args)], check=check, stdout=subprocess.PIPE, text=True).stdout


def click_at(x, y):
    # "mousemove --sync" waits for a motion, and there is none when the
    # pointer is there already.
    where = dict(line.split("=") for line in xdotool("getmouselocation", "--shell").split())
    if (int(where["X"]), int(where["Y"])) != (x, y):
        xdotool("mousemove", "--sync", x, y)
    xdotool("click", "1")


def click(app, roles, name):
    """A real left click in the middle of the control, once it is laid out on screen."""
    control = wait_for(name, lambda: find(app, roles, name))
    wait_for(name + " on screen", lambda: extents(control).width > 0)
    x, y, _ = centre(control)
    click_at(x, y)
    return control


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Toggle", "toggle"):
        if wanted in names:
            return action.doAction(names.index(wanted))
    return action.doAction(0)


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


def device_state(state_file, model):
    """One simulated device's entry of a state file the program wrote."""
    with open(state_file) as f:
        devices = json.load(f)["devices"]
    return next(device for device in devices if device["model"] == model)


class Window:
    """One run of the program on its own data home and state file, ended with
    SIGTERM (which writes the state file back). `app` is its accessible
    application once the window shows."""

    def __init__(self, binary, work, *args):
        os.makedirs(work, mode=0o700, exist_ok=True)
        self.work = work
        self.state = os.path.join(work, "state.json")
        self.data_home = os.path.join(work, "data")
        self.env = program_env(work)
        self.log = open(os.path.join(work, "stderr.txt"), "ab")
        self.process = subprocess.Popen([binary, "--sim-state", self.state, "--data-home", self.data_home, *args],
                                        env=self.env, stdout=self.log, stderr=self.log)
        self.app = None
        self.returncode = None

    def __enter__(self):
        def shown():
            if self.process.poll() is not None:
                raise AssertionError("the program ended with %d before its window showed" % self.process.returncode)
            return xdotool("search", "--all", "--onlyvisible", "--pid", self.process.pid, "--name", "^TR40-MAXI$",
                           check=False).split()
        try:
            self.window_id = wait_for("the window", shown, seconds=60)[0]
            self.app = wait_for("the program on the accessibility bus", lambda: find_app(self.process.pid))
        except BaseException:
            self.end()
            raise
        return self

    def __exit__(self, *exc):
        self.end()
        return False

    def end(self):
        if self.returncode is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.returncode = self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.returncode = self.process.wait()
            self.log.close()
        return self.returncode

    def failures(self):
        """The program's own failure: an exit status other than 0 (a sanitizer's report ends it with 1)."""
        if self.returncode in (None, 0):
            return []
        return ["the program ended with %d (its output: %s)" % (self.returncode,
                                                               os.path.join(self.work, "stderr.txt"))]


class Popups:
    """Popup windows (menus, the skin chooser) are no children of the
    application on the accessibility bus: Qt leaves popups out of its tree.
    They are found from the event each sends when it shows."""

    ROLES = (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW)

    def __init__(self):
        self.shown = []
        pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")

    def _on_showing(self, event):
        try:
            if event.detail1 == 1 and event.source.getRole() in self.ROLES:
                self.shown.append(event.source)
        except Exception:  # gone again before it could be asked
            pass

    def _pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def clear(self):
        """Forgets the popups shown so far: the next wait() is for one shown from now on."""
        self._pump()
        self.shown.clear()

    def wait(self, what, holding, seconds=10.0):
        """The next popup shown that holds a control named `holding`, and that control."""
        def next_one():
            self._pump()
            while self.shown:
                popup = self.shown.pop(0)
                control = pyatspi.findDescendant(popup, lambda acc: acc is not None and acc.name == holding)
                if control is not None:
                    return popup, control
            return None
        return wait_for(what, next_one, seconds)

    def choose(self, opener, *path):
        """Real clicks along a menu path: `opener` (a control) opens the first
        menu, each name but the last opens a submenu, the last is chosen."""
        self.clear()
        x, y, _ = centre(opener)
        click_at(x, y)
        for name in path:
            _, item = self.wait("the menu item " + name, name)
            wait_for(name + " on screen", lambda: extents(item).width > 0)
            self.clear()
            x, y, _ = centre(item)
            click_at(x, y)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on_showing, "object:state-changed:showing")


class _XImage(ctypes.Structure):
    # The leading members of Xlib's XImage, enough to read a ZPixmap.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


class Screen:
    """The display's pixels as the X server holds them (libX11's XGetImage on
    the root window; no image tool is needed)."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise AssertionError("no X display to read pixels from")

    def grab(self, x, y, width, height):
        """Rows of (red, green, blue) of the screen rectangle."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x11.XGetImage(self.display, self.x11.XDefaultRootWindow(self.display), x, y, width, height,
                                   all_planes, z_pixmap)
        if not image:
            raise AssertionError("XGetImage failed for %dx%d at %d,%d" % (width, height, x, y))
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise AssertionError("a %d-bit screen; the test reads 32-bit pixels" % im.bits_per_pixel)
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            shift = [mask.bit_length() - 8 for mask in (im.red_mask, im.green_mask, im.blue_mask)]
            rows = []
            for row in range(height):
                line = raw[row * im.bytes_per_line: row * im.bytes_per_line + 4 * width]
                pixels = []
                for at in range(0, 4 * width, 4):
                    value = int.from_bytes(line[at:at + 4], "little" if im.byte_order == 0 else "big")
                    pixels.append(tuple(value >> s & 0xFF for s in shift))
                rows.append(pixels)
            return rows
        finally:
            self.x11.XDestroyImage(image)

    def close(self):
        self.x11.XCloseDisplay(self.display)
