# Sourced by the checks in real hosts (bash): a virtual screen on :$1 with the openbox window
# manager (hosts forward keys only to windows a window manager activates), logs in $2, and
# `pids` holding what to stop; the caller's EXIT trap stops everything in `pids`.
start_host_display() {
  export DISPLAY=":$1"
  pids=()
  cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
  trap cleanup EXIT
  Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp > "$2/xvfb.log" 2>&1 & pids+=($!)
  for i in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
  openbox > "$2/openbox.log" 2>&1 & pids+=($!)
  sleep 1
}
