#!/usr/bin/env bash
# Stages `cmake --install BUILD` into a temporary root, checks that the files
# the packages carry are there and that the game links neither hiredis nor
# libpq, then runs the unit's ExecStart line (with the staged binary, a
# temporary data folder and settings folder, and a free port) and waits for
# "listening on"; SIGTERM must stop it cleanly.
set -euo pipefail
build=$1
root=$(mktemp -d /tmp/ludo-install-XXXXXX)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

DESTDIR="$root/stage" cmake --install "$build" >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
stage="$root/stage$prefix"
for file in games/ludo bin/ludo-server bin/ludo-loadgen share/applications/ludo.desktop \
  share/icons/hicolor/scalable/apps/ludo.svg lib/systemd/system/ludo-server.service \
  share/doc/ludo/copyright share/doc/ludo/changelog.Debian.gz \
  share/doc/ludo-server/copyright share/doc/ludo-server/changelog.Debian.gz; do
  [[ -e "$stage/$file" ]] || { echo "missing after install: $file"; exit 1; }
done
# The manual pages, when help2man was there to make them, read as man reads them.
if command -v help2man >/dev/null; then
  for page in man6/ludo.6.gz man1/ludo-server.1.gz man1/ludo-loadgen.1.gz; do
    [[ -e "$stage/share/man/$page" ]] || { echo "missing after install: share/man/$page"; exit 1; }
    if command -v man >/dev/null; then
      man -l "$stage/share/man/$page" 2>/dev/null | grep -q -- '--version' || { echo "unreadable: $page"; exit 1; }
    fi
  done
fi
conf=$(find "$root/stage" -path '*/ludo-server/ludo-server.conf')
[[ -n $conf ]] || { echo "missing after install: ludo-server.conf"; exit 1; }
toml=$(find "$root/stage" -path '*/ludo-server/ludo-server.toml')
[[ -n $toml ]] || { echo "missing after install: ludo-server.toml"; exit 1; }
grep -q '^Exec=ludo$' "$stage/share/applications/ludo.desktop"
# The cluster (hiredis) and the PostgreSQL store (libpq) are the server's alone.
if ldd "$stage/games/ludo" | grep -E 'libpq|libhiredis'; then
  echo "the game needs the server's cluster libraries"
  exit 1
fi
ldd "$stage/bin/ludo-server" | grep -q libpq || { echo "ludo-server lost its PostgreSQL store"; exit 1; }
ldd "$stage/bin/ludo-server" | grep -q libhiredis || { echo "ludo-server lost its cluster"; exit 1; }
grep -q '^User=ludo-server$' "$stage/lib/systemd/system/ludo-server.service"

# The unit's command line, as systemd would run it, pointed at the stage.
exec_line=$(sed -n 's/^ExecStart=//p' "$stage/lib/systemd/system/ludo-server.service")
LUDO_SERVER_OPTIONS=
# shellcheck disable=SC1090
source "$conf"
command_line=${exec_line//\$LUDO_SERVER_OPTIONS/$LUDO_SERVER_OPTIONS}
command_line=${command_line//\/usr\/bin\/ludo-server/$stage/bin/ludo-server}
command_line=${command_line//\/var\/lib\/ludo-server/$root/var}
command_line=${command_line//\/etc\/ludo-server/$root/etc}
mkdir -p "$root/etc"
# The packaged settings with a free port instead of the default one.
sed 's/^listen = .*/listen = "127.0.0.1:0"/' "$toml" >"$root/etc/ludo-server.toml"
# shellcheck disable=SC2086
$command_line >"$root/out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on 127.0.0.1:' "$root/out" && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^listening on 127.0.0.1:' "$root/out" || { echo "the unit's command did not start:"; cat "$root/out"; exit 1; }
[[ -f "$root/var/backend.sqlite" ]] || { echo "no database in the data folder"; exit 1; }
# Its log is on standard error, one timestamp a line, at the level of the settings.
grep -q 'warning: no --tls-cert' "$root/out" || { echo "no warning about plain HTTP:"; cat "$root/out"; exit 1; }
kill -TERM "$server_pid"
wait "$server_pid"
server_pid=
echo "installed and started from the unit: $command_line"
