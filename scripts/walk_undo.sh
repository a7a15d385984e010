#!/usr/bin/env bash
# Shows the walk catches the mends it must: applies each patch of
# tests/app/walk_undos/ alone, rebuilds the walk, walks the suite's seeds and
# says which seed, step and invariant failed; then puts the program back.
#   scripts/walk_undo.sh [PATCH...]   (default: every patch there)
# Run from anywhere on a clean program tree, after the tests are built in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build
[ -f "$build/build.ninja" ] || { echo "build/ is not configured (scripts/lumenar.sh test)" >&2; exit 1; }
jobs=${LUMENAR_JOBS:-3}
mkdir -p "$build/test-tmp/runtime"
chmod 700 "$build/test-tmp/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$build/test-tmp/runtime" LUMENAR_TEST_TMP="$build/test-tmp"
export LUMENAR_TEST_SOURCE_ROOT="$root" LUMENAR_TEST_BUILD_ROOT="$build"
[ $# -gt 0 ] && patches=("$@") || patches=(tests/app/walk_undos/*.patch)
applied=""
putBack() { [ -z "$applied" ] || git apply -R "$applied"; applied=""; }
trap putBack EXIT
walk() {  # seed two -> prints the first failure's lines, returns 1 when one failed
  local out
  out=$(LUMENAR_WALK_SEED=$1 LUMENAR_WALK_TWO=$2 "$build/tests/app_shop_walk_test" --gtest_brief=1 \
        --gtest_filter=ShopWalk.Seed 2>&1) && return 0
  printf '%s\n' "$out" | grep -E -A1 'falhou depois|LUMENAR_WALK_REPLAY' | head -8
  return 1
}
status=0
for p in "${patches[@]}"; do
  git apply --check "$p" || { echo "$p: does not apply" >&2; status=1; continue; }
  git apply "$p" && applied=$p
  echo "== $p"
  ninja -C "$build" -j"$jobs" app_shop_walk_test >/dev/null
  caught=""
  for s in "1 0" "5 0" "11 0" "15 0" "23 0" "37 0" "41 0" "45 0" "7 1" "43 1"; do
    set -- $s
    if ! walk "$1" "$2"; then
      caught="seed $1"
      [ "$2" = 1 ] && caught="$caught (two workstations)"
      break
    fi
  done
  if [ -n "$caught" ]; then echo "caught by $caught"; else echo "NOT CAUGHT by the suite's seeds"; status=1; fi
  putBack
done
ninja -C "$build" -j"$jobs" app_shop_walk_test >/dev/null
exit $status
