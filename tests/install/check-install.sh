#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a desktop user gets: both
# programs running from there, the private library beside them, a valid desktop entry with the
# overlay toggle action, and the icon at each size.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
for f in bin/Vellaro bin/vellaro-cli; do
  [ -x "$prefix/$f" ] || fail "$f is missing"
done
ls "$prefix"/lib*/vellaro/libvellaro-app.so >/dev/null 2>&1 || fail "the library is missing"
for f in share/icons/hicolor/48x48/apps/vellaro.png share/icons/hicolor/128x128/apps/vellaro.png \
  share/icons/hicolor/scalable/apps/vellaro.svg; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
entry=$prefix/share/applications/vellaro.desktop
[ -f "$entry" ] || fail "the desktop entry is missing"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Exec=Vellaro --toggle' "$entry" || fail "the desktop entry has no toggle action"

# The installed programs find their library through their own run path, not the build tree.
out=$(env -u LD_LIBRARY_PATH "$prefix/bin/vellaro-cli" --version)
case "$out" in "vellaro-cli "*) ;; *) fail "installed vellaro-cli printed: $out" ;; esac
out=$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$prefix/bin/Vellaro" --version)
case "$out" in "Vellaro "*) ;; *) fail "installed Vellaro printed: $out" ;; esac
echo "installed tree complete"
