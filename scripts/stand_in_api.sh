# Sourced by the scripts that need the local stand-in API: starts it in the
# background and returns once it accepts connections.
#
#   start_stand_in_api <stand_in_api> <port> <log file> [more options]
#
# Sets stand_in_api_pid; the port file lies next to the log.
start_stand_in_api() {
  local program=$1 port=$2 log=$3
  shift 3
  local port_file="$log.port"
  rm -f "$port_file"
  "$program" --port "$port" --port-file "$port_file" "$@" >"$log" 2>&1 &
  stand_in_api_pid=$!
  for _ in $(seq 100); do
    [ -s "$port_file" ] && return 0
    kill -0 "$stand_in_api_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the stand-in API did not start on port $port" >&2
  cat "$log" >&2
  return 1
}
