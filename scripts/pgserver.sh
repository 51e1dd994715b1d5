#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests, in a temporary folder, listening only on a
# Unix socket in that folder.
#   scripts/pgserver.sh start   prints the connection URL of an empty database "tillora_test"
#   scripts/pgserver.sh stop    stops the server and removes its folder
# The folder is kept in $TILLORA_PG_DIR (default /tmp/tillora-pg-<uid>). PostgreSQL refuses
# to run as root, so as root the server runs as the "postgres" user.
set -euo pipefail

dir="${TILLORA_PG_DIR:-/tmp/tillora-pg-$(id -u)}"
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-}" in
start)
  if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "pgserver: PostgreSQL is not installed (Debian package postgresql)" >&2
    exit 1
  fi
  bash "$0" stop >/dev/null 2>&1 || true
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"; fi
  chmod 700 "$dir"
  as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # No TCP port, the socket in our own folder; no fsync: the data is thrown away anyway.
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  as_owner "$bindir/createdb" -h "$dir" -U postgres tillora_test
  # Tests that only read the socket folder need to reach it as any user.
  chmod 755 "$dir"
  echo "postgresql://postgres@/tillora_test?host=$dir"
  ;;
stop)
  if [ -d "$dir/data" ] && [ -n "$bindir" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: scripts/pgserver.sh start|stop" >&2
  exit 2
  ;;
esac
