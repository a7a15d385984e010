#!/usr/bin/env bash
# How far the random walk reaches: line and branch coverage (gcc --coverage
# at -O0, gcovr, branches of exceptions left out) of every program file that
# writes a table the shop's invariants guard, after the suite's seeds and
# again after MINUTES more of the long walk (none: the seeds alone).
#   scripts/walk_coverage.sh [MINUTES]
# Builds the walk with the "coverage" preset in build-coverage/ (installs
# gcovr when missing), walks the suite's seeds as ctest does, then the long
# walk from seed 5000 with one process per core, and prints one table per
# measure: file, lines run/lines, %, branches taken/branches, %, and the
# totals, the files at 0 % and the whole program's figures. The tables stay in
# build-coverage/walk-coverage/. LUMENAR_JOBS limits build and walk jobs
# (default: every core). The files are the ones the walk's catalogue test
# lists as writers of the guarded tables (tests/app/shop_walk_roads_test.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
minutes=${1:-0}
[[ "$minutes" =~ ^[0-9]+$ ]] || { sed -n '2,15p' "$0" >&2; exit 2; }
jobs=${LUMENAR_JOBS:-$(nproc)}
build=$root/build-coverage
out=$build/walk-coverage
PACKAGES=(gcovr)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: $p"
    $SUDO apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq \
      --no-install-recommends "$p" >/dev/null
  fi
done

cmake --preset coverage >/dev/null
ninja -C "$build" -j "$jobs" app_shop_walk_test
mkdir -p "$out" "$build/test-tmp/runtime"
chmod 700 "$build/test-tmp/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$build/test-tmp/runtime" LUMENAR_TEST_TMP="$build/test-tmp"
export LUMENAR_TEST_SOURCE_ROOT="$root" LUMENAR_TEST_BUILD_ROOT="$build"

# The files measured: the catalogue test's writers of the guarded tables.
LUMENAR_WALK_WRITERS=1 "$build/tests/app_shop_walk_test" --gtest_filter=ShopWalkReach.WritersOfTheGuardedTables \
  2>/dev/null </dev/null | sed -n 's/^writer: //p' >"$out/writers.txt"
[ -s "$out/writers.txt" ] || { echo "the catalogue test listed no writers" >&2; exit 1; }

# gcovr's summary of what ran so far, written as a table by table.py below.
measure() {
  local name=$1
  gcovr --root "$root" --object-directory "$build" --exclude-throw-branches --exclude-unreachable-branches \
    --exclude 'tests/' --exclude 'build.*/' --json-summary "$out/$name.json" -j "$jobs" >/dev/null
  python3 - "$out/$name.json" "$out/writers.txt" "$name" <<'PY' | tee "$out/$name.txt"
import json, sys
summary, writers, name = json.load(open(sys.argv[1])), [l.strip() for l in open(sys.argv[2]) if l.strip()], sys.argv[3]
files = {f["filename"]: f for f in summary["files"]}
def pct(a, b): return 100.0 * a / b if b else 100.0
print(f"== {name}: files that write a guarded table ({len(writers)})")
print("file\tlines\t%\tbranches\t%")
lc = lt = bc = bt = 0
zero = []
for w in writers:
    f = files.get(w, {"line_covered": 0, "line_total": 0, "branch_covered": 0, "branch_total": 0})
    lc += f["line_covered"]; lt += f["line_total"]; bc += f["branch_covered"]; bt += f["branch_total"]
    if f["line_covered"] == 0: zero.append(w)
    print(f'{w}\t{f["line_covered"]}/{f["line_total"]}\t{pct(f["line_covered"], f["line_total"]):.1f}'
          f'\t{f["branch_covered"]}/{f["branch_total"]}\t{pct(f["branch_covered"], f["branch_total"]):.1f}')
print(f"total\t{lc}/{lt}\t{pct(lc, lt):.1f}\t{bc}/{bt}\t{pct(bc, bt):.1f}")
print(f"at 0 %: {len(zero)}" + ("" if not zero else ": " + " ".join(zero)))
print(f'whole program: lines {summary["line_percent"]:.1f} %, branches {summary["branch_percent"]:.1f} %')
PY
}

find "$build" -name '*.gcda' -delete
rm -rf "$build/test-tmp/shop-walk"
echo "== the suite's seeds"
ctest --test-dir "$build" -R '^app_shop_walk_test/(seed|two)-' -j "$jobs" --timeout 3600 >"$out/seeds.log" 2>&1 ||
  echo "(a seed failed: $out/seeds.log; its steps up to the failure count)"
measure seeds
if [ "$minutes" -gt 0 ]; then
  echo "== the long walk, $minutes minutes"
  LUMENAR_WALK_BUILD="$build" scripts/shop_walk.sh "$(python3 -c "print($minutes / 60)")" 5000 >"$out/long.log" 2>&1 ||
    echo "(a seed of the long walk failed: $out/long.log)"
  tail -3 "$out/long.log"
  measure "seeds-and-$minutes-minutes"
fi
