#!/usr/bin/env bash
# Runs a command against a private PulseAudio sound server that has one null sink ("arl_null"),
# then stops the server and removes everything it made.
#   scripts/with-pulse.sh COMMAND [ARGS...]
# The command sees PULSE_SERVER (the private socket), PULSE_COOKIE, ARL_PULSE_SINK and ARL_PULSE_PID. The server
# has its own HOME and XDG folders in a temporary folder, so no user setting or running server is
# touched. Works for normal users and for root. Extra modules: ARL_PULSE_EXTRA_MODULES, a list of
# module lines separated by ';' (for example "module-null-sink sink_name=second").
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

base="$(mktemp -d "${TMPDIR:-/tmp}/arl-pulse.XXXXXX")"
mkdir -p "$base/home" "$base/runtime" "$base/config"
chmod 700 "$base" "$base/home" "$base/runtime" "$base/config"
socket="$base/runtime/native"
pid=""
watchdog=""

cleanup() {
  if [ -n "$watchdog" ]; then
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
  fi
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$base"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

modules=(-L "module-native-protocol-unix socket=$socket auth-anonymous=1"
         -L "module-null-sink sink_name=arl_null sink_properties=device.description=arl_null")
if [ -n "${ARL_PULSE_EXTRA_MODULES:-}" ]; then
  IFS=';' read -r -a extra <<< "$ARL_PULSE_EXTRA_MODULES"
  for m in "${extra[@]}"; do
    [ -n "$m" ] && modules+=(-L "$m")
  done
fi

# -n: no default script (so no hardware, no always-sink, no session modules). --system=false and
# --disallow-exit keep a server started by root a per-user one that only we stop.
HOME="$base/home" XDG_RUNTIME_DIR="$base/runtime" XDG_CONFIG_HOME="$base/config" \
  PULSE_RUNTIME_PATH="$base/runtime" PULSE_STATE_PATH="$base/config/state" \
  pulseaudio -n --daemonize=no --system=false --disallow-exit --exit-idle-time=-1 \
    --use-pid-file=false --log-target=stderr --log-level=error \
    "${modules[@]}" >"$base/server.log" 2>&1 &
pid=$!

# Should this script be killed outright (no EXIT trap), the server and the folder go too.
script_pid=$$
(
  trap - EXIT INT TERM
  while kill -0 "$script_pid" 2>/dev/null; do sleep 1; done
  kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$base"
) </dev/null >/dev/null 2>&1 &
watchdog=$!

export PULSE_SERVER="unix:$socket"
export PULSE_COOKIE="$base/config/pulse/cookie"
export ARL_PULSE_SINK=arl_null
export ARL_PULSE_PID="$pid"  # lets fault tests stop the server mid-run
ready=0
for _ in $(seq 1 200); do
  if pactl info >/dev/null 2>&1; then
    ready=1
    break
  fi
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ "$ready" -ne 1 ]; then
  echo "with-pulse: the private sound server did not start:" >&2
  cat "$base/server.log" >&2 || true
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
