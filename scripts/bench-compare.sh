#!/usr/bin/env bash
# Runs one benchmark executable at a base revision and in the working tree
# (uncommitted changes included) in one go, and prints their figures side by
# side: each benchmark's time at the base and now, the ratio, and the user
# counters of both (peak heap, points, ...).
#
#   scripts/bench-compare.sh BASE BENCHMARK [FILTER] [options] [-- ARGS...]
#   scripts/bench-compare.sh main bench_breaker_ui BM_LastByteToCurvesDrawn
#   scripts/bench-compare.sh HEAD~3 bench_breaker_road_heap --repetitions 5
#
#   BASE          a revision: a branch, a tag, a hash, HEAD~1, ...
#   BENCHMARK     the executable's name (bench_breaker_ui, bench_platform, ...)
#   FILTER        passed as --benchmark_filter (a regular expression; default all)
#   --repetitions N   runs of each side, interleaved base, new, base, new, ...
#                     so that the machine's load falls on both alike (default 3)
#   -- ARGS...    further arguments for both runs (--benchmark_min_time=2, ...)
#
# Both sides are built in Release with ccache (Ninja where installed) in
# build-compare/ (ignored by git): base/ from a temporary worktree of BASE,
# removed again at the end, and new/ from this tree. SUITE_JOBS sets the build
# jobs (default 4). Each side's figure is the median of its runs; the range
# of the runs follows in brackets.
set -euo pipefail

usage() {
  sed -n '8,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
die() {
  echo "bench-compare: $*" >&2
  exit 1
}

base=""
name=""
filter=""
repetitions=3
extra=()
while [[ $# -gt 0 ]]; do
  case $1 in
    -h | --help) usage ;;
    --repetitions)
      [[ $# -ge 2 ]] || usage
      repetitions=$2
      shift 2
      ;;
    --repetitions=*)
      repetitions=${1#*=}
      shift
      ;;
    --benchmark_filter=*)
      filter=${1#*=}
      shift
      ;;
    --)
      shift
      extra=("$@")
      break
      ;;
    -*) die "unknown option $1 (see --help)" ;;
    *)
      if [[ -z $base ]]; then
        base=$1
      elif [[ -z $name ]]; then
        name=$1
      elif [[ -z $filter ]]; then
        filter=$1
      else
        usage
      fi
      shift
      ;;
  esac
done
[[ -n $base && -n $name ]] || usage
[[ $repetitions =~ ^[1-9][0-9]*$ ]] || die "--repetitions wants a whole number above 0, not '$repetitions'"
[[ $name =~ ^[A-Za-z0-9_.-]+$ ]] || die "'$name' is not the name of an executable"

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || die "$root is not a git checkout"
rev=$(git rev-parse --verify --quiet "$base^{commit}") || die "no revision '$base' in this repository"
short=$(git rev-parse --short "$rev")
jobs=${SUITE_JOBS:-4}
out=$root/build-compare
mkdir -p "$out"
git check-ignore -q "$out" || die "$out is not ignored by git; it would show in the working tree"

# One comparison at a time in this tree: both use the same folders.
exec 9>"$out/.lock"
flock -n 9 || die "another bench-compare is running in $root (it holds $out/.lock)"

tree=$out/base-src
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-compare.XXXXXX")
cleanup() {
  if [[ -d $tree ]]; then git -C "$root" worktree remove --force "$tree" >/dev/null 2>&1 || rm -rf "$tree"; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

# build SIDE SOURCE LABEL: configures and builds the benchmark in
# build-compare/SIDE and prints the executable's path.
build() {
  local side=$1 src=$2 label=$3 dir=$out/$1 log=$work/$1-build.log
  # A folder first configured with another generator cannot be reused.
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -q "^CMAKE_GENERATOR:INTERNAL=${generator[1]:-Unix Makefiles}\$" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  echo "bench-compare: building $name for $label in ${dir#"$root"/}" >&2
  if ! cmake -S "$src" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "configuring $label failed (log above)"
  fi
  if ! cmake --build "$dir" -j"$jobs" --target "$name" >>"$log" 2>&1; then
    if grep -qE "unknown target '$name'|No rule to make target '$name'" "$log"; then
      die "$label has no benchmark executable '$name' (its benchmarks: $(cd "$src/bench" 2>/dev/null &&
        grep -rhoE 'suite_benchmark\([A-Za-z0-9_]+' --include=CMakeLists.txt . | sed 's/suite_benchmark(//' | sort | paste -sd' '))"
    fi
    tail -n 30 "$log" >&2
    die "building $name for $label failed (log above)"
  fi
  local exe
  exe=$(find "$dir" -type f -name "$name" -perm -u+x -print -quit)
  [[ -n $exe ]] || die "$label built '$name' but its executable is not in ${dir#"$root"/}"
  echo "$exe"
}

# A worktree left by a run that was killed is replaced (-f: also when only
# its registration is left).
if [[ -d $tree ]]; then git worktree remove --force "$tree" >/dev/null 2>&1 || rm -rf "$tree"; fi
git worktree add -f --detach "$tree" "$rev" >/dev/null 2>&1 || die "could not check out $base ($short) in $tree"
base_exe=$(build base "$tree" "base $base ($short)")
new_exe=$(build new "$root" "the working tree")

filter_args=()
if [[ -n $filter ]]; then filter_args=(--benchmark_filter="$filter"); fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The benchmarks the filter picks on each side.
for side in base new; do
  exe=${side}_exe
  if ! "${!exe}" "${filter_args[@]}" --benchmark_list_tests=true >"$work/$side.list" 2>"$work/$side.list.err"; then
    tail -n 20 "$work/$side.list.err" >&2
    die "the $side $name could not list its benchmarks (its output above)"
  fi
done
if [[ ! -s $work/base.list && ! -s $work/new.list ]]; then
  die "no benchmark of $name matches '${filter:-.}', at $base ($short) or in the working tree"
fi
[[ -s $work/base.list ]] || echo "bench-compare: no benchmark of $name at $base ($short) matches '${filter:-.}'; only the new figures follow" >&2
[[ -s $work/new.list ]] || echo "bench-compare: no benchmark of $name in the working tree matches '${filter:-.}'; only the base figures follow" >&2

# run SIDE EXE N: one run into SIDE-N.json.
run() {
  local side=$1 exe=$2 i=$3
  [[ -s $work/$side.list ]] || return 0
  if ! "$exe" "${filter_args[@]}" --benchmark_out="$work/$side-$i.json" --benchmark_out_format=json "${extra[@]}" \
    >"$work/$side-$i.log" 2>&1; then
    tail -n 20 "$work/$side-$i.log" >&2
    die "the $side run $i of $name failed (its output above)"
  fi
}
for ((i = 1; i <= repetitions; i++)); do
  echo "bench-compare: run $i of $repetitions (base, then new)" >&2
  run base "$base_exe" "$i"
  run new "$new_exe" "$i"
done

/usr/bin/python3 - "$work" "$repetitions" "$base ($short)" <<'PY'
import json, statistics, sys

work, repetitions, base_label = sys.argv[1], int(sys.argv[2]), sys.argv[3]
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
FIELDS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
          "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
          "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}

def load(side):
    runs = {}  # name -> {"time": [ns], "unit": str, "counters": {key: [values]}, "error": str}
    order = []
    for i in range(1, repetitions + 1):
        try:
            with open(f"{work}/{side}-{i}.json") as f:
                data = json.load(f)
        except FileNotFoundError:
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration":
                continue  # aggregates of --benchmark_repetitions: the runs themselves count
            name = b["name"]
            if name not in runs:
                runs[name] = {"time": [], "unit": b.get("time_unit", "ns"), "counters": {}, "error": ""}
                order.append(name)
            r = runs[name]
            if b.get("error_occurred"):
                r["error"] = b.get("error_message", "error")
                continue
            r["time"].append(b["real_time"] * TO_NS[b.get("time_unit", "ns")])
            for k, v in b.items():
                if k not in FIELDS and isinstance(v, (int, float)):
                    r["counters"].setdefault(k, []).append(float(v))
    return runs, order

base, base_order = load("base")
new, new_order = load("new")
names = new_order + [n for n in base_order if n not in new]

def fmt(v):
    if v is None:
        return "-"
    a = abs(v)
    if a == 0:
        return "0"
    if a >= 1e6 or a < 1e-3:
        return f"{v:.3g}"
    return f"{v:.4g}" if a < 1000 else f"{v:.0f}"

def ratio(b, n):
    if b is None or n is None or b == 0:
        return "-"
    return f"{n / b:.2f}x"

def spread(values, scale):
    lo, hi = (fmt(min(values) / scale), fmt(max(values) / scale)) if values else ("", "")
    return f"[{lo}..{hi}]" if lo != hi else ""

rows = []
for name in names:
    b, n = base.get(name), new.get(name)
    unit = (n or b)["unit"]
    scale = TO_NS[unit]
    bt = statistics.median(b["time"]) if b and b["time"] else None
    nt = statistics.median(n["time"]) if n and n["time"] else None
    def cell(side, t):
        if side is None:
            return "absent", ""
        if side["error"]:
            return "error: " + side["error"], ""
        return f"{fmt(t / scale)} {unit}", spread(side["time"], scale)
    bc, bs = cell(b, bt)
    nc, ns = cell(n, nt)
    rows.append((name, bc, bs, nc, ns, ratio(bt, nt)))
    keys = list((n or {}).get("counters", {})) + [k for k in (b or {}).get("counters", {}) if k not in (n or {}).get("counters", {})]
    for k in keys:
        bv = statistics.median(b["counters"][k]) if b and k in b["counters"] else None
        nv = statistics.median(n["counters"][k]) if n and k in n["counters"] else None
        bvals = b["counters"].get(k, []) if b else []
        nvals = n["counters"].get(k, []) if n else []
        rows.append(("  " + k, fmt(bv), spread(bvals, 1), fmt(nv), spread(nvals, 1), ratio(bv, nv)))

head = ("Benchmark / counter", f"base {base_label}", "", "new (working tree)", "", "new/base")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(6)]
def line(r):
    return (f"{r[0]:<{widths[0]}}  {r[1]:>{widths[1]}} {r[2]:<{widths[2]}}  "
            f"{r[3]:>{widths[3]}} {r[4]:<{widths[4]}}  {r[5]:>{widths[5]}}").rstrip()
print(line(head))
print("-" * len(line(head)))
for r in rows:
    print(line(r))
print(f"\nmedian of {repetitions} interleaved run(s) per side, real time; [range of the runs]")
PY
