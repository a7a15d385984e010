#!/usr/bin/env bash
# Runs a command (the test suite) with the computer's temporary folder listed
# before and after it, and fails, naming them, when the command left anything
# there: a test that writes a fixed name under /tmp shares it with every
# other clone's suite on the computer.
#   scripts/tmp_listing.sh ctest --test-dir build -j3
# Where the system allows a mount namespace of its own (root, or a user
# namespace), the command runs on a /tmp of its own, empty at the start: what
# other programs make in the shared /tmp meanwhile is not counted, and what
# the suite leaves never reaches it. Elsewhere the shared /tmp itself is
# listed, and a file another program made during the run is named as well.
# Exit status: the command's, or 1 when it passed but left something.
set -uo pipefail

if [ "${LUMENAR_OWN_TMP:-}" = "" ]; then
  for how in "--mount" "--user --map-root-user --mount"; do
    # shellcheck disable=SC2086
    if unshare $how --propagation private true 2>/dev/null; then
      # shellcheck disable=SC2086
      exec unshare $how --propagation private env LUMENAR_OWN_TMP=1 "$0" "$@"
    fi
  done
  export LUMENAR_OWN_TMP=0
fi
if [ "$LUMENAR_OWN_TMP" = 1 ]; then
  mount -t tmpfs -o mode=1777 lumenar-suite-tmp /tmp || exit 1
fi

before=$(ls -A /tmp | LC_ALL=C sort)
status=0
"$@" || status=$?
left=$(ls -A /tmp | LC_ALL=C sort | LC_ALL=C comm -13 <(printf '%s\n' "$before") -)
if [ -n "$left" ]; then
  echo "Left in /tmp by the run:" >&2
  printf '  /tmp/%s\n' $left >&2
  [ "$status" -eq 0 ] && status=1
else
  echo "Nothing left in /tmp by the run."
fi
exit "$status"
