#!/usr/bin/env bash
# What the driver's test scripts share; sourced, not run. The sourcing
# script sets $make_sync_tree and $sync_server from its arguments and
# $work (its work folder) before it calls these, and stops the server in
# its own clean-up.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A sync tree of 20 devices in $work/tree, served, and the network services
# pointed at it; $address is its index address.
serve_sync_tree() {
  "$make_sync_tree" "$work/tree" 20
  address=$("$sync_server" start "$work/tree" | tail -n 1)
  printf '{"sync_hosts": ["%s"]}\n' "$address" >"$work/tovira.json"
  export TOVIRA_SETTINGS=$work/tovira.json
}
