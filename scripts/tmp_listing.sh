#!/usr/bin/env bash
# Runs a command (the test suite) with the computer's temporary folder listed
# before and after it, and fails, naming them, when the command left anything
# there: a test that writes a fixed name under /tmp shares it with every
# other clone's suite on the computer.
#   scripts/tmp_listing.sh ctest --test-dir build -j3
# Run as root, the command gets a /tmp of its own in a mount namespace, empty
# at the start: what other programs make in the shared /tmp meanwhile is not
# counted, and what the suite leaves never reaches it. Elsewhere the shared
# /tmp is listed, only what this user owns: another user's files are not the
# suite's. (A user namespace would give /tmp of its own too, but would run the
# suite as a mapped root, which changes what the tests of rights see.) A tree
# kept under /tmp itself is listed the shared way: a /tmp of its own would
# hide the tree from the suite.
# Exit status: the command's, or 1 when it passed but left something.
set -uo pipefail

if [ "${LUMENAR_OWN_TMP:-}" = "" ]; then
  case "$(pwd -P)/" in /tmp/*) under_tmp=1 ;; *) under_tmp=0 ;; esac
  if [ "$under_tmp" = 0 ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private env LUMENAR_OWN_TMP=1 "$0" "$@"
  fi
  export LUMENAR_OWN_TMP=0
fi
if [ "$LUMENAR_OWN_TMP" = 1 ]; then
  mount -t tmpfs -o mode=1777 lumenar-suite-tmp /tmp || exit 1
fi

listing() { find /tmp -mindepth 1 -maxdepth 1 -user "$(id -u)" -printf '%f\n' | LC_ALL=C sort; }
before=$(listing)
status=0
"$@" || status=$?
left=$(listing | LC_ALL=C comm -13 <(printf '%s\n' "$before") -)
if [ -n "$left" ]; then
  echo "Left in /tmp by the run:" >&2
  printf '  /tmp/%s\n' $left >&2
  [ "$status" -eq 0 ] && status=1
else
  echo "Nothing left in /tmp by the run."
fi
exit "$status"
