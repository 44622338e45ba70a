#!/bin/bash
# SPDX-License-Identifier: MIT
# The capture service as systemd runs it, restrictions and all: this machine's own system booted
# in a container (systemd-nspawn over a throw-away overlay of /, loopback only), the unit and its
# user made as the package makes them, and a capture at the save minute from the fake router.
# Once in a directory the package's user owns, once in a desktop user's directory under /home
# with User= given, as README tells. Skipped (77) where no container can be booted.
#   capture_unit_sandbox.sh WORK_DIR UNIT_TEMPLATE POSTINST SYSUSERS PROGRAM FAKE_ROUTER SAMPLE
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls COMMAND... every 0.2 s for up to 60 s.
wait_for() {
    for _ in $(seq 300); do
        if "$@"; then return 0; fi
        sleep 0.2
    done
    return 1
}

service_log() {
    systemctl status --no-pager "$1" 2>&1 || true
    journalctl --no-pager -u "$1"
}

journal_lines() {
    # The header, then one line per queue of the capture.
    [ -f "$1" ] && [ "$(wc -l <"$1")" -ge 4 ]
}

# In the container: one capture by the unit's instance for DIRECTORY, whose files OWNER owns.
capture_in() {
    local directory=$1 owner=$2
    local unit
    unit=velmora-quorvex-capture@$(systemd-escape --path "$directory").service
    mkdir -p "$directory"
    "$SAMPLE" --days 1 --last-day 2026-02-28 "$directory" >/dev/null
    printf 'nodo=127.0.0.1:8080\nhorario=23:50\n' >"$directory/configuracion.ini"
    echo 2026-03-10T23:49:30 >"$directory/reloj"
    chown -R "$owner:" "$directory"

    systemctl start "$unit" || fail "$unit did not start: $(service_log "$unit")"
    wait_for sh -c "journalctl -u $unit | grep -q 'capturando en'" ||
        fail "$unit is not capturing: $(service_log "$unit")"
    local pid
    pid=$(systemctl show -p MainPID --value "$unit")
    # The restrictions as the kernel holds them for the running service.
    grep -q "^NoNewPrivs:[[:space:]]*1$" "/proc/$pid/status" || fail "$unit: new privileges allowed"
    grep -q "^Seccomp:[[:space:]]*2$" "/proc/$pid/status" || fail "$unit: no system call filter"
    grep -q "^CapEff:[[:space:]]*0*$" "/proc/$pid/status" || fail "$unit: has capabilities"
    [ "$(stat -c %U "/proc/$pid")" = "$owner" ] || fail "$unit runs as $(stat -c %U "/proc/$pid")"
    grep -q " / / ro," "/proc/$pid/mountinfo" || fail "$unit: / is writable"

    echo 2026-03-10T23:50:00 >"$directory/reloj"
    local journal=$directory/capturas-2026-03.log
    wait_for journal_lines "$journal" || fail "$unit captured nothing: $(service_log "$unit")"
    local tab=$'\t'
    [ "$(grep -c "^2026-03-10 23:50:..$tab[^$tab]*${tab}completo$tab" "$journal")" = 3 ] ||
        fail "$unit: the capture was not complete: $(cat "$journal")"
    local graphs
    graphs=$(find "$directory/history" -name '10-03-2026_23-50-*.gif' -user "$owner" -perm 640)
    [ "$(echo "$graphs" | wc -l)" = 12 ] ||
        fail "$unit: not 12 graphs of $owner, mode 640: $(ls -lR "$directory/history")"

    systemctl stop "$unit"
    [ "$(systemctl show -p Result --value "$unit")" = success ] ||
        fail "$unit did not end cleanly: $(service_log "$unit")"
    journalctl -u "$unit" | grep "captura 10/03 23:50: 3 de 3 queues completas"
}

inside() {
    # As the package: its postinst makes the user from the sysusers.d file; the program is
    # copied where an installation puts it, out of any home directory.
    install -m 644 "$SYSUSERS" /usr/lib/sysusers.d/velmora-quorvex.conf
    sh "$POSTINST" configure
    install -m 755 "$PROGRAM" /usr/local/bin/velmora-quorvex-capture
    sed 's|@VQ_CAPTURE_PROGRAM@|/usr/local/bin/velmora-quorvex-capture|' "$UNIT_TEMPLATE" \
        >/etc/systemd/system/velmora-quorvex-capture@.service
    # The test's clock, given as an operator gives settings: a drop-in.
    mkdir -p /etc/systemd/system/velmora-quorvex-capture@.service.d
    printf '[Service]\nEnvironment=VQ_CLOCK_FILE=%%f/reloj\n' \
        >/etc/systemd/system/velmora-quorvex-capture@.service.d/clock.conf
    # README's other way: the directory of a desktop user, the service run as that user.
    useradd --create-home vqdesktop
    local desktop_dropins
    desktop_dropins=/etc/systemd/system/velmora-quorvex-capture@$(systemd-escape --path \
        /home/vqdesktop/torre1).service.d
    mkdir -p "$desktop_dropins"
    printf '[Service]\nUser=vqdesktop\n' >"$desktop_dropins/user.conf"
    systemctl daemon-reload

    "$FAKE_ROUTER" 127.0.0.1 8080 >/dev/null &
    wait_for curl -sf -o /dev/null http://127.0.0.1:8080/graphs/ || fail "no fake router"

    capture_in /srv/torre1 velmora-quorvex
    capture_in /home/vqdesktop/torre1 vqdesktop
}

mode=outside
if [ "${1:-}" = inside ]; then
    mode=inside
    shift
fi
WORK_DIR=$1 UNIT_TEMPLATE=$2 POSTINST=$3 SYSUSERS=$4 PROGRAM=$5 FAKE_ROUTER=$6 SAMPLE=$7
if [ "$mode" = inside ]; then
    # The check's status becomes the container's.
    trap 'systemctl --no-block exit $?' EXIT
    touch /vq-result/started
    inside
    exit 0
fi

if [ "$(id -u)" -ne 0 ] || ! command -v systemd-nspawn >/dev/null; then
    echo "needs root and systemd-nspawn (tools/install-deps installs systemd-container)"
    exit 77
fi
rm -rf "$WORK_DIR"
mkdir -p "$WORK_DIR/result"
script=$(realpath "$0")
arguments=$(printf ' "%s"' "$@")
# The container's only job: this script.
cat >"$WORK_DIR/vq-sandbox-check.service" <<EOF
[Unit]
Description=Velmora Quorvex: the capture unit under systemd
[Service]
Type=oneshot
ExecStart=/bin/bash "$script" inside$arguments
StandardOutput=file:/vq-result/check.log
StandardError=inherit
EOF

# The container's root: an overlay over this machine's /, its changes in a tmpfs that goes with
# this mount namespace. It is mounted outside anything bound into the container.
boot() {
    mount -t tmpfs tmpfs "$root"
    mkdir "$root/upper" "$root/work" "$root/merged"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$root/upper,workdir=$root/work" "$root/merged"
    # What the check reads, wherever the checkout is.
    local binds=(--bind-ro="$(dirname "$script")")
    for path in "$@"; do binds+=(--bind-ro="$(dirname "$(realpath "$path")")"); done
    timeout 240 systemd-nspawn --quiet --directory="$root/merged" --boot --private-network \
        --register=no --keep-unit --console=pipe --machine="vq-sandbox-$$" "${binds[@]}" \
        --bind="$WORK_DIR/result:/vq-result" \
        --bind-ro="$WORK_DIR/vq-sandbox-check.service:/etc/systemd/system/vq-sandbox-check.service" \
        systemd.unit=vq-sandbox-check.service
}
export -f boot
root=$(mktemp -d /tmp/vq-sandbox.XXXXXX)
export WORK_DIR script root
status=0
unshare --mount --propagation private bash -c 'boot "$@"' boot "${@:2}" >"$WORK_DIR/boot.log" 2>&1 ||
    status=$?
rmdir "$root"
cat "$WORK_DIR/result/check.log" 2>/dev/null || true
if [ ! -e "$WORK_DIR/result/started" ]; then
    echo "no container could be booted here (exit $status):"
    tail -20 "$WORK_DIR/boot.log"
    exit 77
fi
[ "$status" -eq 0 ] || { tail -40 "$WORK_DIR/boot.log"; exit 1; }
