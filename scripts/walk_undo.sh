#!/usr/bin/env bash
# Shows that the random walk catches each mend undone: applies each patch of
# tests/app/walk_undos/ (or the ones named) in turn to the program, builds
# the walk, walks the suite's seeds and prints which seed, step and
# invariant caught it (or "NOT CAUGHT"), then puts the program back: always,
# even when interrupted, and builds the walk again as the sources stand.
#   scripts/walk_undo.sh [PATCH...]
# Run from anywhere after the tests are configured in build/ (scripts/lumenar.sh
# test, or cmake with -DLUMENAR_TESTS=ON). LUMENAR_JOBS limits the build's
# jobs and the seeds walked side by side (default: every core). Exits 1 when
# a patch is not caught or does not apply.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build
[ -f "$build/build.ninja" ] || { echo "build/ is not configured: run scripts/lumenar.sh test first" >&2; exit 1; }
jobs=${LUMENAR_JOBS:-$(nproc)}

if [ $# -gt 0 ]; then
  patches=("$@")
else
  mapfile -t patches < <(find tests/app/walk_undos -maxdepth 1 -name '*.patch' | sort)
fi
[ ${#patches[@]} -gt 0 ] || { echo "no patch in tests/app/walk_undos/" >&2; exit 1; }

applied=""
log=$build/walk-undo.log
build_walk() { ninja -C "$build" -j "$jobs" app_shop_walk_test >"$log.build" 2>&1 || { cat "$log.build" >&2; return 1; }; }
# Whatever happens, the program goes back to what it was and the walk is
# built from it again.
restore() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "$applied" ]; then
    git apply -R "$applied" && echo "posto de volta: $applied" || echo "NÃO foi possível desfazer $applied: confira o git status" >&2
    applied=""
    build_walk || status=1
  fi
  rm -f "$log.build"
  exit "$status"
}
trap restore EXIT
trap 'exit 130' INT TERM

status=0
for patch in "${patches[@]}"; do
  name=$(basename "$patch" .patch)
  if ! git apply --check "$patch" 2>/dev/null; then
    echo "$name: o patch não se aplica aos fontes de agora"
    status=1
    continue
  fi
  git apply "$patch"
  applied=$patch
  echo "$name: aplicado; construindo a caminhada..."
  build_walk
  # The suite's seeds as ctest walks them (each a test of its own, with the
  # environment the suite gives it); a failing seed is shrunk by the walk.
  ctest --test-dir "$build" -R '^app_shop_walk_test/(seed|two)-' -j "$jobs" --output-on-failure --timeout 1800 \
    >"$log" 2>&1 || true
  caught=$(grep -E '^A caminhada da semente [0-9]+ falhou depois do passo' "$log" || true)
  if [ -z "$caught" ]; then
    echo "$name: NOT CAUGHT (nenhuma semente da suíte falhou; $log)"
    status=1
  else
    echo "$name: pego"
    # Each failing seed: its step and what failed, then the shrunk replay.
    awk '/^A caminhada da semente [0-9]+ falhou depois do passo/ { print "  " $0; shrunk = 0 }
         /^Reduzida a/ { shrunk = 1 }
         shrunk && /^repetir:/ { print "    " $0; shrunk = 0 }' "$log"
  fi
  git apply -R "$patch"
  applied=""
done
echo "construindo a caminhada dos fontes de agora..."
build_walk
exit "$status"
