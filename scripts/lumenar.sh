#!/usr/bin/env bash
# Set-up, build and run in one step on Debian 12.
#   scripts/lumenar.sh run [args]     install what is missing, build the program alone (in build-run/),
#                                     create the demo database, start the program
#   scripts/lumenar.sh test           install what is missing, build the program and its tests (in build/),
#                                     run every test
#   scripts/lumenar.sh bench [name]   install what is missing, build the benchmarks alone (in build/);
#                                     runs the ones named (startup_bench, ...), or lists them
#   scripts/lumenar.sh bench all      the same, then runs every benchmark it lists, one after another
#   scripts/lumenar.sh fuzz [name] [seconds]
#                                     build the fuzz targets with libFuzzer and the sanitizers (clang, in
#                                     build-fuzz/) and run the one named for that long (default 600 s) on a
#                                     scratch copy of its corpus; without a name, list them
# LUMENAR_JOBS limits parallel compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ ninja-build ccache pkg-config
  firebird3.0-server-core firebird3.0-utils firebird3.0-common libfbclient2 firebird-dev
  qt6-base-dev libqrencode-dev libxml2-dev libxmlsec1-dev libcurl4-openssl-dev
  nlohmann-json3-dev libjpeg62-turbo-dev libssl-dev zlib1g-dev
  fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
)
# Only the tests need these: a private Firebird server on loopback, PDF text
# extraction, an independent bar code reader and a virtual display; signature
# checks, test certificates and the loopback TLS server of the fiscal layer.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev firebird3.0-server poppler-utils libzbar-dev xvfb xauth)
TEST_PACKAGES+=(xmlsec1 openssl python3)
# The NF-e tests and the mock SEFAZ check messages against the official schemas.
TEST_PACKAGES+=(libxml2-utils)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  # apt's own chatter (debconf, services it may not start) stays in a log,
  # shown only when the installation fails.
  local log
  log=$(mktemp)
  if ! { $SUDO apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
       >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "Installation failed." >&2
    exit 1
  fi
  rm -f "$log"
  # The tests start a private server of their own: the system server the
  # package brings is not to run at every boot.
  if [[ " ${missing[*]} " == *" firebird3.0-server "* ]]; then
    $SUDO systemctl disable --now firebird3.0 >/dev/null 2>&1 || true
    $SUDO update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
  fi
}

# The embedded engine keeps its lock table in one folder per computer, which
# belongs to the group firebird once root or the system server used it: the
# user who runs this must be in that group.
join_firebird_group() {
  local user="${SUDO_USER:-$(id -un)}"
  [ "$user" = root ] && return 0
  getent group firebird >/dev/null || return 0
  id -nG "$user" | tr ' ' '\n' | grep -qx firebird && return 0
  echo "Adding $user to the group firebird, which the database engine's lock files belong to."
  $SUDO usermod -aG firebird "$user"
  echo "Log out and in again for it to hold in every session."
}

# Runs the program with the group firebird even before the user logged in again.
run_with_firebird_group() {
  if [ "$(id -u)" -ne 0 ] && ! id -nG | tr ' ' '\n' | grep -qx firebird &&
     id -nG "$(id -un)" | tr ' ' '\n' | grep -qx firebird; then
    exec sg firebird -c "$(printf '%q ' "$@")"
  fi
  exec "$@"
}

# build <folder> <cmake options...>: configures (once, or with changed
# options) and builds everything that folder's options include, or the one
# target BUILD_TARGET names.
# Qt warns at start without a private runtime folder; one is made when the
# session has none.
# In the build folder, not under /tmp: the suite leaves nothing there.
private_runtime_dir() {
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$PWD/build/test-tmp/runtime}"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# The one-minute load average: a time means little without the load it ran under.
load_now() {
  cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo "?"
}

# The processors this shell (and what it starts) may run on, as taskset lists
# them: a benchmark pinned to two of eight ran beside other work on the rest.
processors_now() {
  local list
  list=$(taskset -cp $$ 2>/dev/null | sed 's/.*: //')
  echo "${list:-?} of $(nproc --all)"
}

build() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$folder" -j "${LUMENAR_JOBS:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

case "${1:-}" in
  run)
    shift
    install_missing "${PACKAGES[@]}"
    join_firebird_group
    build_start=$SECONDS
    # The program and the files it ships (dictionaries, templates, layouts),
    # in a folder of its own: no test or benchmark is compiled for a start.
    build build-run -DLUMENAR_TESTS=OFF -DLUMENAR_BENCH=OFF
    echo "Build: $((SECONDS - build_start)) s (load average $(load_now), $(nproc) cores); starting the program."
    private_runtime_dir
    run_with_firebird_group ./build-run/app/lumenar --demo "$@"
    ;;
  bench)
    shift
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    join_firebird_group
    build_start=$SECONDS
    # The benchmarks and what they link (the tests' shop support among it),
    # not the test suite.
    BUILD_TARGET=benchmarks build build -DLUMENAR_TESTS=ON -DLUMENAR_BENCH=ON
    echo "Build: $((SECONDS - build_start)) s."
    # Every benchmark the build made, by name.
    benchmarks() { find build/bench -maxdepth 1 -type f -perm -u+x -name '*_bench' -printf '%f\n' | sort; }
    if [ $# -eq 0 ]; then
      echo "Benchmarks (scripts/lumenar.sh bench NAME runs one, bench all runs them all):"
      benchmarks | sed 's/^/  /'
      exit 0
    fi
    if [ "$1" = all ]; then
      [ $# -eq 1 ] || { echo "bench all takes no names." >&2; exit 2; }
      mapfile -t names < <(benchmarks)
    else
      names=("$@")
    fi
    export QT_QPA_PLATFORM=offscreen
    private_runtime_dir
    bench_start=$SECONDS
    failed=()
    # Each benchmark ends with a line of its own: name, exit status (and the
    # signal that ended it, if one did), time, the load it ran under and the
    # processors it could use; the last line names every one that failed.
    for name in "${names[@]}"; do
      [ -x "build/bench/$name" ] || { echo "No benchmark named $name." >&2; failed+=("$name"); continue; }
      one_start=$SECONDS
      one_status=0
      "build/bench/$name" || one_status=$?
      why=""
      [ "$one_status" -gt 128 ] && why=" (signal $(kill -l $((one_status - 128)) 2>/dev/null || echo $((one_status - 128))))"
      echo "== $name: exit status $one_status$why, $((SECONDS - one_start)) s (load average $(load_now), processors $(processors_now))."
      [ "$one_status" -eq 0 ] || failed+=("$name")
    done
    echo "Build: $((bench_start - build_start)) s; benchmarks: $((SECONDS - bench_start)) s (load average $(load_now), $(nproc) cores)."
    if [ ${#failed[@]} -gt 0 ]; then
      echo "Failed: ${failed[*]}." >&2
      exit 1
    fi
    echo "Every benchmark ended with status 0."
    ;;
  test)
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    join_firebird_group
    build_start=$SECONDS
    build build -DLUMENAR_TESTS=ON -DLUMENAR_BENCH=OFF
    export QT_QPA_PLATFORM=offscreen
    private_runtime_dir
    # A test left waiting on a window fails after ten minutes instead of holding CI.
    # The figures stay in view, so a build or a suite that grows shows at once.
    suite_start=$SECONDS
    status=0
    # /tmp is listed before and after: a suite that leaves anything there fails.
    scripts/tmp_listing.sh ctest --test-dir build --output-on-failure --timeout 600 -j "${LUMENAR_JOBS:-$(nproc)}" ||
      status=$?
    echo "Build: $((suite_start - build_start)) s; tests: $((SECONDS - suite_start)) s (load average $(load_now), $(nproc) cores)."
    exit $status
    ;;
  fuzz)
    shift
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" clang
    if [ $# -gt 0 ] && [ ! -d "fuzz/corpus/$1" ]; then echo "No fuzz target named $1." >&2; exit 2; fi
    # Only the targets (the one named, or all): the program and its tests
    # are no part of a fuzz run.
    BUILD_TARGET=${1:-lumenar_fuzz_targets} build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DLUMENAR_FUZZ=ON \
      -DLUMENAR_TESTS=OFF -DLUMENAR_BENCH=OFF
    if [ $# -eq 0 ]; then
      echo "Fuzz targets (scripts/lumenar.sh fuzz NAME [seconds] runs one):"
      find fuzz/corpus -mindepth 1 -maxdepth 1 -type d -printf '  %f\n' | sort
      exit 0
    fi
    name=$1
    seconds=${2:-600}
    [ -x "build-fuzz/fuzz/$name" ] || { echo "No fuzz target named $name." >&2; exit 2; }
    # New inputs go to a scratch folder; the corpus itself changes only by hand,
    # with the input that found a fault.
    scratch="build-fuzz/fuzz/$name-inputs"
    mkdir -p "$scratch"
    cd build-fuzz/fuzz
    TMPDIR="$PWD" LUMENAR_NFE_TEMPLATES="$PWD/../../nfe_model/templates" exec "./$name" -max_total_time="$seconds" -max_len=65536 "$name-inputs" "../../fuzz/corpus/$name"
    ;;
  *)
    echo "usage: $0 run [program arguments] | test | bench [all | benchmark name...] | fuzz [name] [seconds]" >&2
    exit 2
    ;;
esac
