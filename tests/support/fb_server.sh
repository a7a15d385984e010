#!/usr/bin/env bash
# A private Firebird server on 127.0.0.1 for the tests of server connections.
#   fb_server.sh start DIR PORT PASSWORD   (prints nothing; exit 0 once it listens)
#   fb_server.sh stop DIR
set -euo pipefail
cmd=$1 dir=$2
install=/usr/lib/x86_64-linux-gnu/firebird/3.0
case "$cmd" in
  start)
    port=$3 password=$4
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
    export FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock
    echo "create database '$dir/security3.fdb';" | isql-fb -q -user SYSDBA >/dev/null
    isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$dir/security3.fdb" >/dev/null
    echo "create or alter user SYSDBA password '$password' using plugin Srp; commit;" |
      isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null
    setsid /usr/sbin/firebird >"$dir/server.out" 2>&1 </dev/null &
    echo $! >"$dir/server.pid"
    for _ in $(seq 50); do
      (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && exit 0
      sleep 0.1
    done
    echo "server did not start" >&2; exit 1
    ;;
  stop)
    [ -f "$dir/server.pid" ] && kill -TERM "$(cat "$dir/server.pid")" 2>/dev/null || true
    ;;
esac
