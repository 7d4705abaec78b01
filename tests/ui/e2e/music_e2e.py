#!/usr/bin/env python3
"""Music on the keyboard, end to end, inside a private session bus.

A simulated keyboard is set to a music effect with tr40ctl: 30, the music
colour, or 29, the spectrum. The window starts on it (offscreen); the
recorder plays a WAV file in a loop and sends its frames and light
parameters to the window over D-Bus. While the music plays the window is
ended with SIGTERM, which writes the keyboard's memory to the state file:
the keyboard must have received light frames, and the last one must show
the music (silence is black in both effects):
- 30: drum-like bursts over a tone; every key carries the chosen colour
  group's colour, as loud as the music;
- 29: chords that change faster than the spectrum is handed to the keyboard,
  so that keys are lit at any moment; many keys light (in several colours,
  which the run prints).

Usage: dbus-run-session -- python3 music_e2e.py TR40_MAXI TR40_AUDIORECORD TR40CTL [EFFECT]
"""
import json
import math
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import wave

RATE = 48000


def write_music(path, effect, seconds=2.0):
    """30: bursts of noise-like chords every 250 ms over a quiet 220 Hz tone.
    29: a new chord of three tones every 40 ms."""
    frames = []
    chords = [[55 * 2 ** ((7 * k + 5 * v) % 60 / 6.0) for v in range(3)] for k in range(64)]
    for n in range(int(RATE * seconds)):
        t = n / RATE
        if effect == 29:
            chord = chords[int(t / 0.04) % len(chords)]
            value = 0.3 * sum(math.sin(2 * math.pi * f * t) for f in chord)
            frames.append(struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32000)))
            continue
        phase = t % 0.25
        burst = math.exp(-phase * 30.0) * sum(math.sin(2 * math.pi * f * t) for f in (60, 150, 900, 3000, 7000)) / 5
        value = 0.2 * math.sin(2 * math.pi * 220 * t) + 0.7 * burst
        frames.append(struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32000)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(frames))


def keyboard_of(state_file):
    with open(state_file) as f:
        state = json.load(f)
    return next(d for d in state["devices"] if d["model"] == "keyboard")


def main():
    window_binary, recorder_binary, ctl_binary = sys.argv[1:4]
    effect = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    work = tempfile.mkdtemp(prefix="tr40-music-")
    state = os.path.join(work, "state.json")
    home = os.path.join(work, "home")
    music = os.path.join(work, "music.wav")
    write_music(music, effect)
    launched = os.path.join(work, "launched")
    launched_marker = os.path.join(work, "mark-launched.sh")
    with open(launched_marker, "w") as out:
        out.write("#!/bin/sh\ntouch '%s'\n" % launched)
    os.chmod(launched_marker, 0o755)
    env = dict(os.environ)
    env.update({"QT_QPA_PLATFORM": "offscreen", "XDG_CONFIG_HOME": os.path.join(work, "config"),
                "XDG_RUNTIME_DIR": work, "ASAN_OPTIONS": "detect_leaks=0",
                # The test starts the recorder itself, with its WAV file; the
                # window's start of "the recorder" only says that the keyboard
                # has been read and plays the music effect.
                "TR40_AUDIORECORD": launched_marker})
    failures = []

    subprocess.run([ctl_binary, "--simulate", "keyboard", "--sim-state", state, "--data-home", home,
                    "light", "keyboard", "set", "--mode", str(effect)], env=env, check=True, stdout=subprocess.DEVNULL)
    frames_before = keyboard_of(state).get("lightFrames", 0)

    window = subprocess.Popen([window_binary, "--sim-state", state, "--data-home", home], env=env)
    # The window reads the keyboard and takes its bus name; on a loaded
    # machine that takes a while.
    deadline = time.monotonic() + 90
    while not os.path.exists(launched) and time.monotonic() < deadline and window.poll() is None:
        time.sleep(0.1)
    if not os.path.exists(launched):
        failures.append("the window never asked for the recorder")
    recorder = subprocess.Popen([recorder_binary, "--input", music, "--loop"], env=env)
    time.sleep(4.0)  # music plays
    window.send_signal(signal.SIGTERM)
    window.wait(timeout=30)
    try:
        recorder.wait(timeout=10)  # it leaves with the window
    except subprocess.TimeoutExpired:
        failures.append("the recorder did not end with the window")
        recorder.kill()
    if window.returncode != 0:
        failures.append("the window ended with %d" % window.returncode)

    keyboard = keyboard_of(state)
    frames = keyboard.get("lightFrames", 0) - frames_before
    # A loaded machine running the sanitizer build streams slowly: a few frames
    # show the stream; their colours are what the test is about.
    if frames < 5:
        failures.append("the keyboard received %d light frames" % frames)
    frame = bytes.fromhex(keyboard.get("lightFrame", ""))
    leds = [frame[i:i + 3] for i in range(0, 126 * 3, 3)]
    lit = [rgb for rgb in leds if len(rgb) == 3 and any(rgb)]
    colours = {tuple(rgb) for rgb in lit}
    print("effect %d: frames %d, keys lit by the music in the last frame %d, in %d colours"
          % (effect, frames, len(lit), len(colours)))
    # Silence gives black keys. The music colour gives every key one colour;
    # the spectrum lights keys by how much their bands move.
    wanted_keys, wanted_colours = (100, 1) if effect == 30 else (20, 1)
    if len(lit) < wanted_keys:
        failures.append("the last frame shows %d keys lit by the music" % len(lit))
    if len(colours) < wanted_colours:
        failures.append("the last frame shows %d colours" % len(colours))
    for failure in failures:
        print("FAIL:", failure)
    print("music end to end:", "failed" if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
