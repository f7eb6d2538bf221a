#!/usr/bin/env bash
# A private CUPS server for the printing tests, with a PDF queue as its default printer.
#
#   test-printer.sh start STATE   starts a server of its own in a new temporary folder and writes that folder's path
#                                 into the file STATE
#   test-printer.sh stop STATE    stops the server STATE names and removes its folder
#
# The folder holds the server's configuration, spool, cache, state and logs; the server listens only on the socket
# FOLDER/cups.sock. Its queue "OrvanPdf" uses the Generic PDF Printer driver of Debian's cups-filters (without the
# printer-job-language wrapper, so that the output is a plain PDF file) and writes every job to FOLDER/out/OrvanPdf.pdf.
# Clients reach the server with CUPS_SERVER=FOLDER/cups.sock.
set -euo pipefail

action=${1:-}
state=${2:-}
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE" >&2
  exit 2
fi

stop_server() {
  [ -f "$state" ] || return 0
  local folder pid
  folder=$(cat "$state")
  if [ -f "$folder/cupsd.pid" ]; then
    pid=$(cat "$folder/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  case "$folder" in
  */orvan-cups.*) rm -rf "$folder" ;;
  esac
  rm -f "$state"
}

case "$action" in
stop)
  stop_server
  ;;
start)
  stop_server
  for tool in cupsd lpadmin lpstat; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: run scripts/setup.sh" >&2
      exit 1
    fi
  done
  ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
  if [ ! -f "$ppd" ]; then
    echo "$ppd is missing: run scripts/setup.sh" >&2
    exit 1
  fi
  # The filters run as the user lp: the folder lies where lp can reach it.
  folder=$(mktemp -d "${TMPDIR:-/tmp}/orvan-cups.XXXXXX")
  chmod 755 "$folder"
  mkdir -p "$folder"/{etc/ppd,spool/tmp,cache,state,log,out}
  chmod 1777 "$folder/spool/tmp" "$folder/out"
  cat >"$folder/etc/cupsd.conf" <<EOF
Listen $folder/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$folder/etc/cups-files.conf" <<EOF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
FileDevice Yes
Sandboxing Relaxed
EOF
  sed -e '/^\*JCL/d' -e 's/^\*DefaultPageSize: Letter/*DefaultPageSize: A4/' "$ppd" >"$folder/OrvanPdf.ppd"
  echo "$folder" >"$state"
  setsid cupsd -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" \
    >"$folder/log/cupsd.out" 2>&1 </dev/null &
  echo $! >"$folder/cupsd.pid"
  export CUPS_SERVER="$folder/cups.sock"
  for _ in $(seq 100); do
    [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! lpstat -r >/dev/null 2>&1; then
    echo "The test printer's server did not start:" >&2
    cat "$folder/log/cupsd.out" "$folder/log/error_log" >&2 2>/dev/null || true
    stop_server
    exit 1
  fi
  # lpadmin warns that printer drivers are deprecated; the queue works all the same.
  lpadmin -p OrvanPdf -E -v "file://$folder/out/OrvanPdf.pdf" -P "$folder/OrvanPdf.ppd" 2>/dev/null
  lpadmin -d OrvanPdf
  echo "Test printer OrvanPdf on $CUPS_SERVER"
  ;;
*)
  echo "usage: $0 start|stop STATE" >&2
  exit 2
  ;;
esac
