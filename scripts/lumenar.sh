#!/usr/bin/env bash
# Set-up, build and run in one step on Debian 12.
#   scripts/lumenar.sh run   install what is missing, build, create the demo database, start the program
#   scripts/lumenar.sh test  install what is missing, build, run every test
# LUMENAR_JOBS limits parallel compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ ninja-build ccache pkg-config
  firebird3.0-server-core firebird3.0-utils firebird3.0-common libfbclient2 firebird-dev
  qt6-base-dev libqrencode-dev libxml2-dev libxmlsec1-dev libcurl4-openssl-dev
  nlohmann-json3-dev libjpeg62-turbo-dev libssl-dev zlib1g-dev
  fonts-dejavu-core fonts-dejavu-extra
)
# Only the tests need these: a private Firebird server on loopback, PDF text
# extraction and a virtual display; signature checks, test certificates and the
# loopback TLS server of the fiscal layer.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev firebird3.0-server poppler-utils xvfb xauth)
TEST_PACKAGES+=(xmlsec1 openssl python3)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "${LUMENAR_JOBS:-$(nproc)}"
}

case "${1:-}" in
  run)
    shift
    install_missing "${PACKAGES[@]}" libgtest-dev libbenchmark-dev
    build
    exec ./build/app/lumenar --demo "$@"
    ;;
  test)
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build
    export QT_QPA_PLATFORM=offscreen
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
    chmod 700 "$XDG_RUNTIME_DIR"
    ctest --test-dir build --output-on-failure -j "${LUMENAR_JOBS:-$(nproc)}"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
