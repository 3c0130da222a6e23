#!/usr/bin/env bash
# Each program started on the offscreen platform with a settings file that it
# cannot read: a named pipe (no writer: an open would wait for ever), a file
# over the 1 MiB bound, a link to a device node of the test's own (root only).
# The program must start, say that the file cannot be read, quit on time, and
# leave the file as it was; a program that saves its settings at shut-down
# says that they were not saved.
#   settings_files_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# program | settings file | kind | saved at shut-down
cases=(
  "Brevik Zud.ini pipe yes"
  "Brevik Zud.ini large yes"
  "Brevik Zud.ini devlink yes"
  "Ratoxa SystemFile.ini pipe yes"
  "Ratoxa SystemFile.ini large yes"
  "Ratoxa SystemFile.ini devlink yes"
  "Varnex Config.ini pipe no"
  "Quorvex Config.ini pipe no"
  "Plorn Setup.ini pipe no"
)

n=0
for c in "${cases[@]}"; do
  read -r program file kind saved <<<"$c"
  n=$((n + 1))
  dir=$tmp/$n
  mkdir -p "$dir/config"
  case $kind in
    pipe) mkfifo "$dir/$file" ;;
    large)
      { printf '[Common]\r\nCommRate=19200\r\n'; head -c 2200000 /dev/zero | tr '\0' ';'; } >"$dir/$file"
      cp "$dir/$file" "$tmp/$n.before"
      ;;
    devlink)
      if ! mknod "$dir/node" c 1 3 2>/dev/null; then
        echo "$program $file $kind: no device node can be made here (not root); skipped"
        continue
      fi
      ln -s node "$dir/$file"
      ;;
  esac
  started=$(date +%s)
  rc=0
  # Every COM port leads to a name that is not there: no serial device of the
  # machine is opened.
  timeout 120 env QT_QPA_PLATFORM=offscreen SUITE_QUIT_AFTER_MS=500 SUITE_PROGRAM_DIR="$dir" \
    SUITE_CONFIG_DIR="$dir/config" SUITE_PORTS="*=$dir/no-port" "$build/bin/$program" \
    >"$tmp/$n.out" 2>"$tmp/$n.err" || rc=$?
  took=$(($(date +%s) - started))
  what="$program with $file as $kind"
  if [ $rc -eq 124 ]; then
    fail "$what did not quit within 120 s"
    continue
  fi
  [ $rc -eq 0 ] || fail "$what ended with status $rc: $(tail -n 5 "$tmp/$n.err")"
  # The box names the file on its second line, before the buttons.
  grep -A1 '^message box .*\(文件无法读取\|文件过大\)' "$tmp/$n.err" | grep -qF "/$file (" ||
    fail "$what did not say that $file cannot be read"
  if [ "$saved" = yes ]; then
    grep -q "^message box .*保存设置文件失败" "$tmp/$n.err" || fail "$what did not say the settings were not saved"
  fi
  case $kind in
    pipe) [ -p "$dir/$file" ] || fail "$what: $file is no longer a named pipe" ;;
    large) cmp -s "$dir/$file" "$tmp/$n.before" || fail "$what: $file was changed" ;;
    devlink)
      [ -L "$dir/$file" ] && [ "$(readlink "$dir/$file")" = node ] || fail "$what: the link was changed"
      [ -c "$dir/node" ] || fail "$what: the device node was replaced"
      ;;
  esac
  echo "$what: quit after ${took} s"
done
[ $failures -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "all cases passed"
