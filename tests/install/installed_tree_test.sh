#!/usr/bin/env bash
# The suite installed as a user gets it: `cmake --install` into a temporary
# prefix, then every program started from its installed place on the offscreen
# platform by a user who cannot write there. Each must quit cleanly, keep its
# own files under $XDG_DATA_HOME and still find the read-only files installed
# beside it; the desktop entries must pass desktop-file-validate.
#   installed_tree_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
programs=(Lantora Brevik Varnex Quorvex Plorn Ratoxa)
tmp=$(mktemp -d)
cleanup() { chmod -R u+w "$tmp" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
dir=$prefix/lib/fieldtest

# What each program looks for beside itself.
for p in "${programs[@]}"; do
  [ -x "$dir/$p" ] || fail "$p not installed in $dir"
  [ "$(readlink -f "$prefix/bin/$p")" = "$(readlink -f "$dir/$p")" ] || fail "bin/$p does not lead to $dir/$p"
done
for f in libTorvaUSB.so TorvaUSB.ids libBrantz.so Brantz.ids Lang/Chinese.lang Lang/English.lang; do
  [ -f "$dir/$f" ] || fail "$f not installed beside the programs"
done
# Every folder and file the build puts beside the programs is installed too.
for f in "$build"/bin/*; do
  name=$(basename "$f")
  case "$name" in instrument-sim) continue ;; esac
  if [ -d "$f" ] || [ "${name%.ids}" != "$name" ]; then
    [ -e "$dir/$name" ] || fail "$name is beside the programs in the build but not installed"
  fi
done
[ -f "$prefix/lib/udev/rules.d/70-torvausb.rules" ] || fail "udev rule not installed"
for f in "$dir"/*; do
  if [ -f "$f" ] && readelf -d "$f" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -q "$build"; then
    fail "$(basename "$f") still looks for libraries in the build folder"
  fi
done

# One desktop entry per program, valid, starting the installed program, with
# an icon of ours.
for p in "${programs[@]}"; do
  lower=$(echo "$p" | tr '[:upper:]' '[:lower:]')
  entry=$prefix/share/applications/fieldtest-$lower.desktop
  [ -f "$entry" ] || fail "no desktop entry for $p"
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $out"
  [ -z "$out" ] || fail "desktop-file-validate $entry: $out"
  grep -qx "Exec=\"$dir/$p\"" "$entry" || fail "$entry does not start $dir/$p"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 48 64 128 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "no $size px icon $icon"
  done
done

# The installed folder must not be writable by the user who runs the
# programs: as root, run them as nobody; otherwise take the write bit away.
home=$tmp/home
mkdir -p "$home/run"
chmod 700 "$home/run"
chmod 755 "$tmp"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || fail "setpriv is needed to run the programs as another user"
  chown -R 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
else
  chmod -R a-w "$dir"
fi
"${as_user[@]}" test -w "$dir" && fail "the installed folder is still writable"
before=$(cd "$dir" && find . | sort)

for p in "${programs[@]}"; do
  rc=0
  # The dynamic loader names each library it loads (on stderr).
  trace=()
  [ "$p" = Varnex ] && trace=(LD_DEBUG=files)
  env -u SUITE_PROGRAM_DIR -u SUITE_CONFIG_DIR HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen SUITE_QUIT_AFTER_MS=500 SUITE_PORTS="*=$home/no-port" \
    "${trace[@]}" timeout 120 "${as_user[@]}" "$prefix/bin/$p" > "$tmp/$p.out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || { cat "$tmp/$p.out"; fail "$p ended with $rc"; }
  if [ "$p" != Lantora ]; then
    [ -d "$home/data/$p" ] || fail "$p did not make its folder under XDG_DATA_HOME"
  fi
done

# Nothing was written beside the programs, and what each looks for there was
# found: Brevik's translations through its own folder, Varnex's USB library
# loaded from beside it.
[ "$before" = "$(cd "$dir" && find . | sort)" ] || fail "a program wrote into the installed folder"
"${as_user[@]}" cmp -s "$home/data/Brevik/Lang/Chinese.lang" "$dir/Lang/Chinese.lang" ||
  fail "Brevik's folder does not show the installed translations"
grep -q "file=$dir/libTorvaUSB.so .*dynamically loaded" "$tmp/Varnex.out" || fail "Varnex did not load $dir/libTorvaUSB.so"
echo "installed tree OK: $prefix"
