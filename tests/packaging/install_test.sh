#!/usr/bin/env bash
# Installs a build into a temporary root (DESTDIR, prefix /usr) and runs the
# installed programs from there, without TR40_DATA_DIR: they must take their
# data from <prefix>/share/tr40-maxi, found from their own folder. Then checks
# the desktop entry, the AppStream metainfo, the D-Bus service file and the
# bash completion as installed.
#
#   install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
for tool in desktop-file-validate appstreamcli python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs it)" >&2; exit 1; }
done
completion_lib=/usr/share/bash-completion/bash_completion
[ -f "$completion_lib" ] || { echo "missing bash-completion (scripts/bootstrap installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tr40-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
fail() { echo "FAIL: $*" >&2; exit 1; }

# The default component is everything we install; naming it keeps the build
# folder's install_manifest.txt (a real installation's record) untouched.
DESTDIR=$root cmake --install "$build" --prefix /usr --component Unspecified >"$work/install.log" \
  || { cat "$work/install.log" >&2; fail "cmake --install"; }
usr=$root/usr
app_id=org.kelvaron.TR40Maxi

# What must be there.
expected=(
  bin/tr40-maxi bin/tr40ctl bin/tr40-audiorecord
  share/tr40-maxi/DefaultData/Language.config share/tr40-maxi/DefaultData/mouse.Json
  share/tr40-maxi/DefaultData/ShootData_0.Shoot
  share/tr40-maxi/skin/main.ui share/tr40-maxi/skin/style.qss share/tr40-maxi/skin/menu.xml
  share/tr40-maxi/skin/icons/tr40-maxi.svg
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
  share/dbus-1/services/$app_id.service
  share/icons/hicolor/scalable/apps/$app_id.svg
  share/man/man1/tr40-maxi.1.gz share/man/man1/tr40ctl.1.gz share/man/man1/tr40-audiorecord.1.gz
  share/bash-completion/completions/tr40ctl
  share/doc/tr40-maxi/copyright share/doc/tr40-maxi/changelog.gz
  lib/udev/rules.d/70-tr40-maxi.rules
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for f in "${expected[@]}"; do
  [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
for f in bin/tr40-maxi bin/tr40ctl bin/tr40-audiorecord; do
  [ -x "$usr/$f" ] || fail "not executable: /usr/$f"
done
# Every layout of the skin goes along; the skin's generators and notes do not.
(cd "$(dirname "$0")/../../skin" && find . -name '*.ui' -o -name '*.svg' -o -name '*.qss') | while read -r f; do
  [ -f "$usr/share/tr40-maxi/skin/$f" ] || fail "skin file not installed: $f"
done
# Only the three programs and their files: no tests, benchmarks, fuzzers,
# helper libraries or build tools.
[ "$(ls "$usr/bin" | sort | tr '\n' ' ')" = "tr40-audiorecord tr40-maxi tr40ctl " ] \
  || fail "bin/ holds $(ls "$usr/bin" | tr '\n' ' ')"
unwanted=$(cd "$root" && find . \( -iname '*test*' -o -iname '*bench*' -o -iname '*fuzz*' -o -name '*.so*' \
  -o -name '*.a' -o -name 'README.md' -o -name 'tools' -o -name '*render_icon*' \) -print)
[ -z "$unwanted" ] || fail "installed but should not be: $unwanted"
icon_size=$(file -b "$usr/share/icons/hicolor/48x48/apps/$app_id.png")
[[ $icon_size == *"48 x 48"* ]] || fail "48x48 icon is: $icon_size"

# The session bus starts the installed program.
grep -qx "Exec=/usr/bin/tr40-maxi" "$usr/share/dbus-1/services/$app_id.service" \
  || fail "D-Bus service: $(cat "$usr/share/dbus-1/services/$app_id.service")"
grep -qx "Name=$app_id" "$usr/share/dbus-1/services/$app_id.service" || fail "D-Bus service name"

# Release records name this version.
zcat "$usr/share/doc/tr40-maxi/changelog.gz" | head -1 | grep -q "^tr40-maxi ($version) " \
  || fail "changelog's first entry is not $version"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app_id.metainfo.xml" \
  || fail "metainfo has no release $version"

desktop-file-validate "$usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --no-color "$usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }

# The installed programs must read the installed data, not the source tree's
# (their last resort): the installed default mouse profile is given a first
# DPI stage of 500 (code 9) that the shipped one does not have.
python3 - "$usr/share/tr40-maxi/DefaultData/mouse.Json" <<'EOF'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    data = json.load(f)
stage = data["Device"][0]["DPIStages"]["StageDPIs"][0]
assert stage["StageDPIX"] != 9, "the shipped default already has code 9"
stage["StageDPIX"] = stage["StageDPIY"] = 9
with open(path, "w", encoding="utf-8") as f:
    json.dump(data, f, ensure_ascii=False)
EOF
first_profile_dpi() {  # the first stage's code in the profile a fresh data home got
  python3 - "$1" <<'EOF'
import glob, json, sys
files = [f for f in glob.glob(sys.argv[1] + "/TR40-MAXI/mouse/*.Json")]
assert len(files) == 1, files
with open(files[0], encoding="utf-8") as f:
    print(json.load(f)["Device"][0]["DPIStages"]["StageDPIs"][0]["StageDPIX"])
EOF
}
unset TR40_DATA_DIR TR40_DEBUG TR40_DEBUG_LOG TR40_AUDIORECORD
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_STATE_HOME=$work/home/state
mkdir -p "$HOME"

[ "$("$usr/bin/tr40ctl" --version)" = "tr40ctl $version" ] || fail "tr40ctl --version"
"$usr/bin/tr40ctl" --simulate mouse --data-home "$work/ctl-home" --json read mouse >"$work/read.json" \
  || fail "installed tr40ctl read mouse"
dpi=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["dpi"]["stages"][0]["dpi"])' "$work/read.json")
[ "$dpi" = 500 ] || fail "installed tr40ctl did not read the installed data (first DPI stage $dpi, not 500)"
[ "$(first_profile_dpi "$work/ctl-home")" = 9 ] || fail "tr40ctl's new profile is not from the installed data"

[ "$("$usr/bin/tr40-maxi" --version)" = "tr40-maxi $version" ] || fail "tr40-maxi --version"
QT_QPA_PLATFORM=offscreen "$usr/bin/tr40-maxi" --simulate default --data-home "$work/app-home" \
  --screenshot "$work/shots" >"$work/app.log" 2>&1 || { cat "$work/app.log" >&2; fail "installed tr40-maxi --screenshot"; }
shots=$(find "$work/shots" -name '*.png' | wc -l)
[ "$shots" -ge 10 ] || fail "tr40-maxi wrote $shots pictures"
[ "$(first_profile_dpi "$work/app-home")" = 9 ] || fail "tr40-maxi's new profile is not from the installed data"

# The window starts the recorder from its own folder.
"$usr/bin/tr40-audiorecord" --version | grep -qx "tr40-audiorecord $version" || fail "tr40-audiorecord --version"

# Bash completion, as installed: a word typed so far → the words offered.
cases=(
  "tr40ctl |list header read apply dpi set light battery profile macro key recoil watch HD headset"
  "tr40ctl --sim|--simulate --sim-state"
  "tr40ctl --simulate default --json read |mouse keyboard MousePad HD"
  "tr40ctl dpi mouse |set enable select"
  "tr40ctl dpi mouse enable 2 |on off"
  "tr40ctl set keyboard |polling winlock wflag key6 repeat_rate repeat_delay"
  "tr40ctl light keyboard |set group fill paint"
  "tr40ctl light MousePad |set"
  "tr40ctl macro keyboard |list add delete show import export"
  "tr40ctl HD audio get EQ_Slider1|EQ_Slider1 EQ_Slider10"
)
for case in "${cases[@]}"; do
  line=${case%%|*}
  want=${case#*|}
  got=$(bash -c '
    source "$1"; source "$2"; line=$3
    read -ra COMP_WORDS <<<"$line"; [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_LINE=$line; COMP_POINT=${#line}; COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tr40ctl tr40ctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"' _ "$completion_lib" "$usr/share/bash-completion/completions/tr40ctl" "$line")
  [ "$got" = "$want" ] || fail "completion of '$line': got '$got', want '$want'"
done

echo "installed tree ok: $(cd "$root" && find . -type f | wc -l) files, $shots pictures"
