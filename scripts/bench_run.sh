#!/usr/bin/env bash
# One benchmark run as the benchmarks page keeps it (docs/bench-runs/DATE/):
# the output between a first line naming the benchmark, its start, the load,
# the processors it was pinned to and the commit it ran at (with "+changes"
# when the source tree differed from that commit), and a last line with its
# exit status, time, end and load. scripts/bench_table.py reads them.
#   scripts/bench_run.sh OUTPUT_FILE PROCESSORS BENCHMARK [ARGUMENTS...]
#   scripts/bench_run.sh docs/bench-runs/2026-12-18/migration_bench.txt 6,7 build/bench/migration_bench
set -uo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi
output=$1 processors=$2 benchmark=$3
shift 3
cd "$(dirname "$0")/.." || exit 1
name=$(basename "$benchmark")
commit=$(git rev-parse --short=8 HEAD)
git diff --quiet HEAD -- . ':(exclude)docs' || commit+="+changes"
load() { cut -d' ' -f1 /proc/loadavg; }
began=$(date -u +%s)
{
  echo "== $name${*:+ $*}: start $(date -u +%H:%M:%S) UTC, load average $(load), processors $processors of $(nproc --all), commit $commit"
  BENCHMARK_COLOR=false taskset -c "$processors" "$benchmark" "$@" 2>&1
  status=$?
  echo "== $name: exit status $status, $(($(date -u +%s) - began)) s, end $(date -u +%H:%M:%S) UTC, load average $(load)"
} >"$output"
