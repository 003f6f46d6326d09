#!/usr/bin/env bash
# Serves a folder made by make-sync-tree to the synchronisation library:
# nginx on 127.0.0.1 at a free port, its configuration, pid file and logs in
# DIR/.sync-server (never served).
#
#   sync-server.sh start DIR   starts it (or finds it running); the last line
#                              printed is the index address
#   sync-server.sh stop DIR    ends it
#   sync-server.sh serve DIR   prints the index address, then runs nginx in
#                              the foreground in place of the script, so that
#                              it ends with whoever started it (the tests)
set -euo pipefail

nginx=${NGINX:-/usr/sbin/nginx}

usage() {
  echo "usage: $0 start|stop|serve DIR" >&2
  exit 2
}

(($# == 2)) || usage
command=$1
[[ -d $2 ]] || { echo "$0: no folder $2" >&2; exit 1; }
dir=$(cd "$2" && pwd -P)
state=$dir/.sync-server
pidfile=$state/nginx.pid

running_pid() {
  local pid
  [[ -s $pidfile ]] || return 1
  pid=$(<"$pidfile")
  [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}

# True when something accepts connections on the port.
listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

configuration() {
  local port=$1 daemon=$2
  cat <<CONF
daemon $daemon;
master_process off;
worker_processes 1;
pid "$pidfile";
error_log "$state/error.log" warn;
events { worker_connections 256; }
http {
    access_log off;
    server_tokens off;
    client_body_temp_path "$state/client_body";
    proxy_temp_path "$state/proxy";
    fastcgi_temp_path "$state/fastcgi";
    uwsgi_temp_path "$state/uwsgi";
    scgi_temp_path "$state/scgi";
    default_type application/octet-stream;
    sendfile on;
    server {
        listen 127.0.0.1:$port;
        root "$dir";
        location ^~ /.sync-server/ { return 404; }
    }
}
CONF
}

prepare() {
  # nginx reads "$" as a variable and '"' or '\' would end the quoted path.
  if [[ $dir == *[\"\\\$]* || $dir == *$'\n'* ]]; then
    echo "$0: cannot serve a path holding a quote, backslash, dollar or line break: $dir" >&2
    exit 1
  fi
  [[ -x $nginx ]] || { echo "$0: $nginx is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
  [[ -f $dir/index.json ]] || echo "$0: warning: $dir holds no index.json yet" >&2
  mkdir -p "$state"
}

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    listening "$port" || { echo "$port"; return; }
  done
}

start() {
  prepare
  if running_pid >/dev/null && [[ -s $state/address ]]; then
    cat "$state/address"
    return
  fi
  local attempt port
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$(free_port)
    configuration "$port" on >"$state/nginx.conf"
    rm -f "$pidfile"
    # Another process may take the port before nginx binds it: try again.
    if "$nginx" -p "$state/" -c "$state/nginx.conf" -e "$state/error.log" 2>>"$state/error.log"; then
      for _ in $(seq 100); do
        if listening "$port" && running_pid >/dev/null; then
          echo "http://127.0.0.1:$port/index.json" >"$state/address"
          cat "$state/address"
          return
        fi
        sleep 0.05
      done
      stop
    fi
  done
  echo "$0: nginx did not start; see $state/error.log" >&2
  exit 1
}

# The caller waits for the port and starts again when another process took
# it first: nginx then exits at once.
serve() {
  prepare
  local port
  port=$(free_port)
  configuration "$port" off >"$state/nginx.conf"
  echo "http://127.0.0.1:$port/index.json"
  exec "$nginx" -p "$state/" -c "$state/nginx.conf" -e "$state/error.log" >/dev/null 2>>"$state/error.log"
}

stop() {
  local pid
  if pid=$(running_pid); then
    kill -TERM "$pid"
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  fi
  rm -f "$pidfile" "$state/address"
}

case $command in
  start) start ;;
  stop) stop ;;
  serve) serve ;;
  *) usage ;;
esac
