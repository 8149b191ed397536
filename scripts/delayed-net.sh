#!/usr/bin/env bash
# Network namespaces joined by delayed links, for trying internet play on one machine.
#
#   delayed-net.sh up NAME LINK...   makes NAME-s (the server, 10.77.0.1) and one namespace
#                                    NAME-cI per LINK (client I, 10.77.0.(10+I)), each joined to
#                                    the server through a link of its own in NAME-br
#   delayed-net.sh down NAME         removes all of them and their helpers (also after a failure)
#
# A LINK is ROUND_TRIP_MS[+JITTER_MS][/LOSS_PERCENT]: "150", "60+20", "40/1". The delay is half the
# round trip each way (the jitter too: 60+20 is 30 +/- 10 ms each way), the loss a percentage each
# way. "0" is a plain bridge. Delay, jitter and loss come from vde_switch and wirefilter (this
# kernel has no netem): per client, two taps in NAME-br, one on the client's bridge and one on the
# server's, with a hub and a wirefilter between them. Traffic stays inside the namespaces.
set -euo pipefail

action=${1:-}
name=${2:-}
[ -n "$action" ] && [ -n "$name" ] || {
  echo "usage: $0 up NAME LINK... | down NAME" >&2
  exit 2
}
state=/tmp/delayed-net-$name

down() {
  if [ -d "$state" ]; then
    for pidfile in "$state"/*.pid; do
      [ -e "$pidfile" ] || continue
      pid=$(cat "$pidfile")
      kill "$pid" 2>/dev/null || true
    done
  fi
  for ns in $(ip netns list | awk '{print $1}' | grep -E "^$name-(s|br|c[0-9]+)$" || true); do
    # Whatever still runs inside (a game left behind by a failed test) goes first.
    for pid in $(ip netns pids "$ns" 2>/dev/null || true); do
      kill -9 "$pid" 2>/dev/null || true
    done
    ip netns del "$ns" 2>/dev/null || true
  done
  rm -rf "$state"
}

if [ "$action" = down ]; then
  down
  exit 0
fi
[ "$action" = up ] || {
  echo "$0: unknown action $action" >&2
  exit 2
}
shift 2
down
mkdir -p "$state"
trap 'down' ERR

br=$name-br
ip netns add "$br"
ip -n "$br" link set lo up
ip -n "$br" link add brs type bridge
ip -n "$br" link set brs up

ip netns add "$name-s"
ip -n "$name-s" link set lo up
ip link add eth0 netns "$name-s" type veth peer name ps netns "$br"
ip -n "$name-s" addr add 10.77.0.1/24 dev eth0
ip -n "$name-s" link set eth0 up
ip -n "$br" link set ps master brs up

i=0
for link in "$@"; do
  i=$((i + 1))
  ns=$name-c$i
  rtt=${link%%/*}
  loss=0
  [ "$link" != "$rtt" ] && loss=${link#*/}
  jitter=0
  delay=$rtt
  if [ "${rtt#*+}" != "$rtt" ]; then
    delay=${rtt%%+*}
    jitter=${rtt#*+}
  fi
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  ip link add eth0 netns "$ns" type veth peer name p$i netns "$br"
  ip -n "$ns" addr add 10.77.0.$((10 + i))/24 dev eth0
  ip -n "$ns" link set eth0 up
  if [ "$delay" = 0 ] && [ "$jitter" = 0 ] && [ "$loss" = 0 ]; then
    ip -n "$br" link set p$i master brs up
    continue
  fi
  ip -n "$br" link add brc$i type bridge
  ip -n "$br" link set brc$i up
  ip -n "$br" link set p$i master brc$i up
  ip -n "$br" tuntap add ta$i mode tap
  ip -n "$br" tuntap add tb$i mode tap
  ip -n "$br" link set ta$i master brc$i up
  ip -n "$br" link set tb$i master brs up
  sock=$state/hub$i
  ip netns exec "$br" vde_switch --daemon --hub --tap ta$i --sock "$sock" --pidfile "$state/hub$i.pid" \
    </dev/null >/dev/null 2>&1
  for _ in $(seq 50); do
    [ -S "$sock/ctl" ] && break
    sleep 0.02
  done
  # Half the round trip each way, in whole milliseconds (wirefilter's unit).
  each_way=$((delay / 2))
  if [ "$jitter" != 0 ]; then
    each_way="$each_way+$((jitter / 2))"
  fi
  args=(-d "$each_way")
  if [ "$loss" != 0 ]; then
    args+=(-l "$loss")
  fi
  ip netns exec "$br" setsid -f sh -c "echo \$\$ > '$state/filter$i.pid'; exec sleep infinity | wirefilter -v '$sock:tap://tb$i' ${args[*]}" \
    </dev/null >/dev/null 2>&1
  # The link is up once the filter has plugged into the hub (a port socket beside "ctl").
  for _ in $(seq 100); do
    [ "$(ls "$sock" | grep -vc '^ctl$')" -gt 0 ] && break
    sleep 0.02
  done
done
trap - ERR
