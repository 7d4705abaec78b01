#!/usr/bin/env bash
# Builds the Debian package of a build with cpack and looks into it: the
# control fields and dependencies, the files, their owners and modes, stripped
# programs, the maintainer scripts, the D-Bus service's path; then lintian,
# whose errors fail the test (its warnings are printed).
#
#   deb_test.sh BUILD_DIR VERSION SANITIZED(ON|OFF)
set -euo pipefail
build=$1
version=$2
sanitized=$3
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tr40-deb-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# gzip rather than the package's xz: the same contents, in a third of the
# time for a sanitizer build's large programs.
cpack -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip --config "$build/CPackConfig.cmake" -B "$work/out" \
  >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb=$work/out/tr40-maxi_${version}_$arch.deb
[ -f "$deb" ] || fail "no $deb (cpack wrote: $(ls "$work/out"))"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tr40-maxi ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
for name in Maintainer Section Priority Homepage Description; do
  [ -n "$(field "$name")" ] || fail "no $name field"
done
# Depends: the libraries found by dpkg-shlibdeps, and what is loaded at run time.
depends=$(field Depends)
for package in libc6 libstdc++6 libjsoncpp25 libudev1 libasound2 libfftw3-single3 libpulse0 \
  libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6dbus6 qt6-qpa-plugins 'default-dbus-session-bus | dbus-session-bus'; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
if [ "$sanitized" != ON ]; then
  [[ $depends != *libasan* && $depends != *libubsan* ]] || fail "Depends names a sanitizer runtime: $depends"
fi

# Maintainer scripts: present, executable, and harmless where udev is absent.
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  grep -q 'udevadm trigger --subsystem-match=hidraw' "$work/control/$script" || fail "$script does not trigger hidraw"
done
# They succeed with or without a running udev (here a stand-in udevadm that
# fails, so that the machine's own devices are left alone).
mkdir "$work/bin"
printf '#!/bin/sh\necho "udevadm $*" >>"%s"\nexit 1\n' "$work/udevadm.log" >"$work/bin/udevadm"
chmod +x "$work/bin/udevadm"
PATH=$work/bin "$work/control/postinst" configure || fail "postinst configure failed"
PATH=$work/bin "$work/control/postrm" remove || fail "postrm remove failed"

# Files: root-owned, 755 folders and programs, 644 for the rest.
dpkg-deb -c "$deb" >"$work/contents"
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path owned by $owner"
  case $mode in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path is $mode" ;;
    -*)
      case $path in
        ./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "$path is $mode" ;;
        *) [ "$mode" = -rw-r--r-- ] || fail "$path is $mode" ;;
      esac
      ;;
    *) fail "$path is neither a file nor a folder ($mode)" ;;
  esac
done <"$work/contents"
paths=$(awk '{print $6}' "$work/contents")
for f in ./usr/bin/tr40-maxi ./usr/bin/tr40ctl ./usr/bin/tr40-audiorecord \
  ./usr/share/tr40-maxi/DefaultData/mouse.Json ./usr/share/tr40-maxi/skin/main.ui \
  ./usr/share/applications/org.kelvaron.TR40Maxi.desktop ./usr/share/metainfo/org.kelvaron.TR40Maxi.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.kelvaron.TR40Maxi.svg \
  ./usr/share/icons/hicolor/256x256/apps/org.kelvaron.TR40Maxi.png \
  ./usr/share/dbus-1/services/org.kelvaron.TR40Maxi.service ./usr/lib/udev/rules.d/70-tr40-maxi.rules \
  ./usr/share/man/man1/tr40ctl.1.gz ./usr/share/bash-completion/completions/tr40ctl \
  ./usr/share/doc/tr40-maxi/copyright ./usr/share/doc/tr40-maxi/changelog.gz; do
  grep -qxF "$f" <<<"$paths" || fail "package lacks $f"
done
[ "$(grep -c '^\./usr/bin/.' <<<"$paths")" = 3 ] || fail "package has other programs: $(grep '^\./usr/bin/.' <<<"$paths")"

dpkg-deb -x "$deb" "$work/tree"
grep -qx 'Exec=/usr/bin/tr40-maxi' "$work/tree/usr/share/dbus-1/services/org.kelvaron.TR40Maxi.service" \
  || fail "D-Bus service in the package: $(cat "$work/tree/usr/share/dbus-1/services/org.kelvaron.TR40Maxi.service")"
for program in tr40-maxi tr40ctl tr40-audiorecord; do
  file -b "$work/tree/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

if command -v lintian >/dev/null; then
  # Errors fail; warnings are shown.
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
  cat "$work/lintian.log"
  [ "${status:-0}" = 0 ] || fail "lintian reports errors"
else
  echo "lintian not installed: the package was not checked with it"
fi
echo "package ok: $(basename "$deb"), $(grep -c . "$work/contents") entries"
