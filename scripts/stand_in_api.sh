# Sourced by the scripts that need the local stand-in API: starts it in the
# background and returns once it accepts connections.
#
#   start_stand_in_api <port> <log file> <command...>
#
# The command is stand_in_api, with its own options or behind a prefix such
# as taskset; port 0 picks a free port. Sets stand_in_api_pid and
# stand_in_api_port; the port file lies next to the log.
start_stand_in_api() {
  local port=$1 log=$2
  shift 2
  local port_file="$log.port"
  rm -f "$port_file"
  "$@" --port "$port" --port-file "$port_file" >"$log" 2>&1 &
  stand_in_api_pid=$!
  for _ in $(seq 100); do
    if [ -s "$port_file" ]; then
      stand_in_api_port=$(cat "$port_file")
      return 0
    fi
    kill -0 "$stand_in_api_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the stand-in API did not start on port $port" >&2
  cat "$log" >&2
  return 1
}

stop_stand_in_api() {
  [ -z "${stand_in_api_pid:-}" ] && return 0
  kill "$stand_in_api_pid" 2>/dev/null || true
  wait "$stand_in_api_pid" 2>/dev/null || true
  stand_in_api_pid=''
}
