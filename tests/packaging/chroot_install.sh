#!/usr/bin/env bash
# Installs the two packages of build/packages/ (scripts/package) into a fresh
# Debian 12 chroot made with debootstrap, the way an operator installs them:
# checks the system user, the private data folder and the client's libraries,
# starts the unit's ExecStart line as the unit's user, keeps a changed conffile
# on reinstall, and purges. Needs root, debootstrap and Debian's mirror, so it
# is run by hand (scripts/package --check), not by CTest.
#   tests/packaging/chroot_install.sh PACKAGES_DIR [CHROOT_DIR]
set -euo pipefail
packages=$(realpath "$1")
root=${2:-$(mktemp -d /tmp/ludo-chroot-XXXXXX)}
mirror=${LUDO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
server_pid=
cleanup() {
  [[ -n $server_pid ]] && chroot "$root" kill "$server_pid" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

if [[ ! -x $root/usr/bin/apt-get ]]; then
  echo "debootstrap bookworm into $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -20 "$root.debootstrap.log"; exit 1; }
fi
mount -t proc proc "$root/proc"
mkdir -p "$root/tmp/packages"
client=$(basename "$(ls "$packages"/ludo_*.deb)")
server=$(basename "$(ls "$packages"/ludo-server_*.deb)")
cp "$packages/$client" "$packages/$server" "$root/tmp/packages/"
in_root apt-get update -qq
in_root apt-get install -y -qq "/tmp/packages/$server" "/tmp/packages/$client" >/dev/null

echo "--- installed"
in_root dpkg-query -W -f='${Package} ${Version} ${Section}\n' ludo ludo-server
in_root getent passwd ludo-server
in_root stat -c '%a %U:%G %n' /var/lib/ludo-server /etc/ludo-server /etc/ludo-server/ludo-server.toml
[[ $(in_root stat -c %a /var/lib/ludo-server) == 700 ]] || { echo "the data folder is not private"; exit 1; }
in_root /usr/games/ludo --version
in_root /usr/bin/ludo-server --version
in_root /usr/bin/ludo-loadgen --version
echo "--- the client's dependencies (its embedded server still links the cluster and PostgreSQL code)"
in_root sh -c 'dpkg-query -W -f="\${Depends}\n" ludo'

echo "--- the unit's command as its user"
exec_line=$(sed -n 's/^ExecStart=//p' "$root/lib/systemd/system/ludo-server.service")
command_line=${exec_line//\$LUDO_SERVER_OPTIONS/}
sed -i 's/^listen = .*/listen = "127.0.0.1:0"/' "$root/etc/ludo-server/ludo-server.toml"
# shellcheck disable=SC2086
chroot --userspec=ludo-server:ludo-server "$root" env -i PATH=/usr/bin:/bin $command_line >"$root/tmp/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on 127.0.0.1:' "$root/tmp/server.out" && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
cat "$root/tmp/server.out"
grep -q '^listening on 127.0.0.1:' "$root/tmp/server.out" || { echo "the unit's command did not start"; exit 1; }
in_root stat -c '%a %U %n' /var/lib/ludo-server/backend.sqlite /var/lib/ludo-server/realtime.secret
kill -TERM "$server_pid"
wait "$server_pid"
server_pid=

echo "--- reinstall keeps the changed conffile, purge takes the data"
in_root apt-get install -y -qq --reinstall -o Dpkg::Options::=--force-confold "/tmp/packages/$server" >/dev/null
grep -q '^listen = "127.0.0.1:0"' "$root/etc/ludo-server/ludo-server.toml" || { echo "the conffile was replaced"; exit 1; }
in_root apt-get purge -y -qq ludo-server ludo >/dev/null
[[ ! -e $root/var/lib/ludo-server ]] || { echo "purge left the data folder"; exit 1; }
echo "installed, started as ludo-server, reinstalled and purged in $root"
