#!/usr/bin/env bash
# A private Firebird server on 127.0.0.1 for the tests of server connections.
#   fb_server.sh start DIR PORT PASSWORD OWNER_PID   (prints nothing; exit 0 once it listens)
#   fb_server.sh stop DIR
# The server stops with "stop", and by itself once the process OWNER_PID is
# gone, so a test that fails, crashes or is killed at its time-out leaves no
# server behind.
set -euo pipefail
cmd=$1 dir=$2
install=/usr/lib/x86_64-linux-gnu/firebird/3.0
case "$cmd" in
  start)
    port=$3 password=$4 owner=$5
    [ -x /usr/sbin/firebird ] || { echo "no Firebird server installed" >&2; exit 3; }
    rm -rf "$dir"; mkdir -p "$dir/intl" "$dir/lock"
    cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
ServerMode = Super
CONF
    ln -s "$install/firebird.msg" "$dir/"
    ln -s /etc/firebird/3.0/plugins.conf "$dir/" 2>/dev/null || ln -s "$install/plugins.conf" "$dir/"
    cp "$install/intl/libfbintl.so" "$install/intl/fbintl.conf" "$dir/intl/"
    # A server converts database names with its locale's character set: UTF-8,
    # as a shop's server must have for accented folders.
    export FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock LC_ALL=C.UTF-8
    # One engine start for the whole security database.
    isql-fb -q -user SYSDBA >/dev/null <<SQL
create database '$dir/security3.fdb';
input '/usr/share/firebird/3.0/security.sql';
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
SQL
    setsid /usr/sbin/firebird >"$dir/server.out" 2>&1 </dev/null &
    server=$!
    echo $server >"$dir/server.pid"
    setsid bash -c "while kill -0 $owner 2>/dev/null && kill -0 $server 2>/dev/null; do sleep 0.5; done
                    exec '$0' stop '$dir'" >/dev/null 2>&1 </dev/null &
    echo $! >"$dir/watcher.pid"
    # Up to a minute on a loaded machine; on as soon as the port answers.
    deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
      (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && exit 0
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    echo "server did not start" >&2; exit 1
    ;;
  stop)
    # The server may take its time over a TERM with attachments left by a
    # killed test; a throwaway server is then killed outright.
    if [ -f "$dir/watcher.pid" ] && [ "$(cat "$dir/watcher.pid")" != "$$" ]; then
      kill -TERM "$(cat "$dir/watcher.pid")" 2>/dev/null || true
    fi
    if [ -f "$dir/server.pid" ]; then
      server=$(cat "$dir/server.pid")
      kill -TERM "$server" 2>/dev/null || exit 0
      for _ in $(seq 5); do kill -0 "$server" 2>/dev/null || exit 0; sleep 0.1; done
      kill -KILL "$server" 2>/dev/null || true
    fi
    ;;
esac
