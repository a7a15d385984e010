#!/usr/bin/env bash
# The long random walk over the shop's actions: seed after seed for hours,
# two workstations on one database, every invariant checked after every step,
# one process per core side by side (each on folders of its own, taking every
# N-th seed). Prints each seed's figures as it goes, a failing seed shrunk
# with the command that replays it, and at the end the summed table of
# actions and of seeds, steps, hours, refusals, changes, invariants checked
# and failures.
#   scripts/shop_walk.sh HOURS [FIRST_SEED] [STEPS]
# Run from anywhere after the tests are built in build/ (scripts/lumenar.sh
# test, or cmake with -DLUMENAR_TESTS=ON and ninja app_shop_walk_test).
# LUMENAR_WALK_TWO=0 walks one workstation alone; LUMENAR_JOBS sets the
# number of processes (default: every core); LUMENAR_WALK_BUILD another
# build folder (build-coverage for scripts/walk_coverage.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { sed -n '2,14p' "$0" >&2; exit 2; }
root=$PWD
build=${LUMENAR_WALK_BUILD:-$root/build}
[ -x "$build/tests/app_shop_walk_test" ] || { echo "$build/tests/app_shop_walk_test is not built" >&2; exit 1; }
processes=${LUMENAR_JOBS:-$(nproc)}
first=${2:-1000}
runs=$build/test-tmp/shop-walk-long
rm -rf "$runs"
mkdir -p "$runs" "$build/test-tmp/runtime"
chmod 700 "$build/test-tmp/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$build/test-tmp/runtime"
export LUMENAR_TEST_SOURCE_ROOT="$root" LUMENAR_TEST_BUILD_ROOT="$build"
export LUMENAR_WALK_HOURS="$1" LUMENAR_WALK_SEED_STRIDE="$processes"
[ $# -ge 3 ] && export LUMENAR_WALK_STEPS="$3"

pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap 'stop; exit 130' INT TERM
for ((i = 0; i < processes; i++)); do
  mkdir -p "$runs/$i"
  # Each process its own folders and seeds: first+i, first+i+N, ...
  LUMENAR_TEST_TMP="$runs/$i" LUMENAR_WALK_FIRST_SEED=$((first + i)) \
    "$build/tests/app_shop_walk_test" --gtest_filter=ShopWalk.Long >"$runs/$i.log" 2>&1 &
  pids+=($!)
done
# Each seed's line as it ends, from every process.
tail -q -n +1 -F "${runs}"/*.log 2>/dev/null | grep --line-buffered -E '^(semente|FALHOU|repetir:)' &
tailer=$!
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
kill "$tailer" 2>/dev/null || true
wait "$tailer" 2>/dev/null || true
trap - INT TERM

# The sums of the processes' closing tables: actions (by name) and the run.
awk -F'\t' '
  /^ação\tpassou/ { table = 1; next }
  /^sementes\tpassos/ { table = 0; run = 1; next }
  run && NF == 7 { for (i = 1; i <= 7; i++) sum[i] += $i; if ($3 > hours) hours = $3; run = 0; next }
  table && NF == 6 { if (!($1 in ran)) order[++n] = $1; for (i = 2; i <= 6; i++) col[$1, i] += $i; ran[$1] = 1; next }
  END {
    print "ação\tpassou\tmudou\trecusou\tnada\tsem alvo"
    for (k = 1; k <= n; k++) { a = order[k]; print a "\t" col[a,2] "\t" col[a,3] "\t" col[a,4] "\t" col[a,5] "\t" col[a,6] }
    print "\nprocessos\tsementes\tpassos\thoras\thoras de processo\trecusas\tmudanças\tverificações\tfalhas"
    print procs "\t" sum[1] "\t" sum[2] "\t" hours "\t" sum[3] "\t" sum[4] "\t" sum[5] "\t" sum[6] "\t" sum[7]
  }' procs="$processes" "$runs"/*.log
failed=$(grep -h -E '^  LUMENAR_WALK_REPLAY' "$runs"/*.log || true)
if [ -n "$failed" ]; then
  echo "falharam (o comando de cada uma):"
  echo "$failed"
fi
exit $status
