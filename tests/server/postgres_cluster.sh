#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster for the server's tests: Debian's postgresql-15 binaries,
# initdb into a folder of its own, run as an unprivileged user (the tests may run as root, which
# PostgreSQL refuses), listening on a free port of 127.0.0.1 only, with trust for local users.
#   postgres_cluster.sh start FOLDER   makes and starts it; writes FOLDER/url (postgresql://...)
#   postgres_cluster.sh stop FOLDER    stops it and removes the folder
#   postgres_cluster.sh restart FOLDER stops it and starts it again on the same port (the fault tests)
set -euo pipefail
bin="${TESSAROCK_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}"
action="${1:?start, stop or restart}"
folder="${2:?the folder of the cluster}"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

case "$action" in
  start)
    rm -rf "$folder"
    mkdir -p "$folder"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$folder"
    as_owner "$bin/initdb" -D "$folder/data" -U tessarock --auth=trust --no-sync -E UTF8 >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    echo "$port" >"$folder/port"
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
    sleep "${TESSAROCK_POSTGRES_DOWN_SECONDS:-0}"
    port="$(cat "$folder/port")"
    ;;
  stop)
    if [ -d "$folder/data" ]; then
      as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    exit 0
    ;;
  *) echo "usage: $0 start|stop|restart FOLDER" >&2; exit 2 ;;
esac
# fsync off for the tests (a throw-away cluster); the benchmark asks for it on (TESSAROCK_POSTGRES_FSYNC=on).
as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/data/server.log" -w -t 60 \
  -o "-h 127.0.0.1 -p $port -k $folder/data -c fsync=${TESSAROCK_POSTGRES_FSYNC:-off} -c max_connections=300" start >/dev/null
echo "postgresql://tessarock@127.0.0.1:$port/postgres" >"$folder/url"
