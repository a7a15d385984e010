#!/usr/bin/env bash
# The long random walk over the shop's actions: seed after seed for hours,
# two workstations on one database, every invariant checked after every step.
# Prints each seed's figures as it goes, a failing seed shrunk with the
# command that replays it, and at the end the table of seeds, steps, hours,
# refusals, changes, invariants checked and failures.
#   scripts/shop_walk.sh HOURS [FIRST_SEED] [STEPS]
# Run from anywhere after the tests are built in build/ (scripts/lumenar.sh
# test, or cmake with -DLUMENAR_TESTS=ON and ninja app_shop_walk_test).
# LUMENAR_WALK_TWO=0 walks one workstation alone.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
root=$PWD
build=$root/build
[ -x "$build/tests/app_shop_walk_test" ] || { echo "build/tests/app_shop_walk_test is not built" >&2; exit 1; }
mkdir -p "$build/test-tmp/runtime"
chmod 700 "$build/test-tmp/runtime"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$build/test-tmp/runtime" LUMENAR_TEST_TMP="$build/test-tmp"
export LUMENAR_TEST_SOURCE_ROOT="$root" LUMENAR_TEST_BUILD_ROOT="$build"
export LUMENAR_WALK_HOURS="$1" LUMENAR_WALK_FIRST_SEED="${2:-1000}"
[ $# -ge 3 ] && export LUMENAR_WALK_STEPS="$3"
exec "$build/tests/app_shop_walk_test" --gtest_filter=ShopWalk.Long
