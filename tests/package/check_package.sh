#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: its metadata and contents
# (dpkg-deb -I and -c), the AppStream metadata, the desktop entry, the manual pages, the service
# unit and its start script, and lintian. Usage: check_package.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -uo pipefail

source=$1
build=$2
work=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
if ! (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >cpack.log 2>&1); then
  cat "$work/cpack.log"
  echo "FAIL: cpack did not make the package"
  exit 1
fi
debs=("$work"/grubo_*_amd64.deb "$work"/grubo_*_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no grubo_VERSION_ARCH.deb in $work"; ls "$work"; exit 1; }
echo "package: $(basename "$deb")"

# ---- Metadata
info=$(dpkg-deb -I "$deb") || fail "dpkg-deb -I"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = grubo ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Version)" ] || fail "no Version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(basename "$deb")" = "grubo_$(field Version)_$(field Architecture).deb" ] || fail "file name $(basename "$deb")"
# The library dependencies come from dpkg-shlibdeps, with versions: each library the programs link.
depends=$(field Depends)
for lib in 'liballegro4.4 (>=' 'libloadpng4.4 (>=' 'libqt6widgets6 (>=' 'libqt6network6 (>=' 'libc6 (>=' \
  'libstdc++6 (>=' 'zlib1g (>=' 'libmicrohttpd12 (>=' 'libminiupnpc17 (>='; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
grep -q '^ *[0-9]* bytes, *[0-9]* lines *\* *prerm' <<<"$info" || fail "no executable prerm: $info"
grep -q '^ *[0-9]* bytes, *[0-9]* lines *\* *postrm' <<<"$info" || fail "no executable postrm: $info"
grep -q '^ *[0-9]* bytes, *[0-9]* lines *\* *postinst' <<<"$info" || fail "no executable postinst: $info"
# The maintainer scripts: systemd reads the unit anew after an install or upgrade, and an upgrade
# restarts a running server on the new programs.
scripts=$work/control
dpkg-deb -e "$deb" "$scripts" || fail "dpkg-deb -e"
grep -q 'systemctl --system daemon-reload' "$scripts/postinst" || fail "postinst does not reload systemd"
grep -q 'deb-systemd-invoke try-restart grubo-server.service' "$scripts/postinst" ||
  fail "postinst does not restart the service on upgrade"
grep -q 'daemon-reload' "$scripts/postrm" || fail "postrm does not reload systemd"

# ---- Contents
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c"
paths=$(awk '{ p = $6; for (i = 7; i <= NF; i++) p = p " " $i; print p }' <<<"$listing")
expect_entry() { # MODE-PREFIX PATH: an entry whose permissions start with MODE-PREFIX
  grep -q "^$1.* \./$2\( -> .*\)\?\$" <<<"$listing" || fail "missing $2 ($1)"
}
for program in 'Grubo!' launcher grubo-replay grubo-server grubo-list; do
  expect_entry -rwxr-xr-x "usr/lib/grubo/$program"
done
for file in 'Grubo!.cfg' Player.cfg 'data/grubo!.cfg' data/worm.bmp data/loading.png system-install.txt \
  lev/Default/level.cfg; do
  expect_entry -rw-r--r-- "usr/lib/grubo/$file"
done
grep -q ' \./usr/games/grubo-launcher -> \.\./lib/grubo/launcher$' <<<"$listing" || fail "no grubo-launcher command"
grep -q ' \./usr/games/grubo-replay -> \.\./lib/grubo/grubo-replay$' <<<"$listing" || fail "no grubo-replay command"
grep -q ' \./usr/games/grubo-list -> \.\./lib/grubo/grubo-list$' <<<"$listing" || fail "no grubo-list command"
for size in 48 64 128 256; do
  expect_entry -rw-r--r-- "usr/share/icons/hicolor/${size}x${size}/apps/grubo-launcher.png"
done
for file in usr/share/applications/grubo-launcher.desktop usr/share/metainfo/org.grubo.grubo.metainfo.xml \
  usr/share/man/man6/grubo.6.gz usr/share/man/man6/grubo-launcher.6.gz usr/share/man/man1/grubo-replay.1.gz \
  usr/share/man/man6/grubo-list.6.gz usr/share/doc/grubo/copyright usr/share/doc/grubo/changelog.gz \
  usr/lib/systemd/system/grubo-server.service usr/lib/systemd/system/grubo-list.service; do
  expect_entry -rw-r--r-- "$file"
done
# Every shipped content file, and nothing of the package outside its places.
content_count=$(find "$source/content" -type f | wc -l)
shipped_count=$(grep -c '^-.* \./usr/lib/grubo/\(data\|lev\|sound\)/\|^-.* \./usr/lib/grubo/[^/]*\.cfg$' <<<"$listing")
[ "$shipped_count" -eq "$content_count" ] || fail "$shipped_count content files packaged, $content_count shipped"
allowed='^\./$|^\./usr/(lib/|share/|share/doc/|share/man/|share/man/man[16]/|lib/systemd/|lib/systemd/system/)?$'
allowed+='|^\./usr/(lib/grubo|games|share/(applications|icons|metainfo|doc/grubo))(/|$)'
allowed+='|^\./usr/share/man/man[16]/grubo[^/]*\.[16]\.gz$|^\./usr/lib/systemd/system/grubo-(server|list)\.service$'
stray=$(grep -Ev "$allowed" <<<"$paths" || true)
[ -z "$stray" ] || fail "unexpected paths: $stray"
grep -q '^d' <<<"$(grep -v '^drwxr-xr-x' <<<"$(grep '^d' <<<"$listing")")" && fail "a directory is not 0755"

# ---- What it installs, unpacked
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
if ! out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/org.grubo.grubo.metainfo.xml" 2>&1); then
  fail "appstreamcli validate: $out"
fi
if ! out=$(desktop-file-validate "$root/usr/share/applications/grubo-launcher.desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
grep -q '^Exec="/usr/lib/grubo/launcher"$' "$root/usr/share/applications/grubo-launcher.desktop" ||
  fail "the desktop entry does not start the installed launcher"
for page in man6/grubo.6.gz man6/grubo-launcher.6.gz man6/grubo-list.6.gz man1/grubo-replay.1.gz; do
  # As lintian reads them: every warning of man and groff goes to standard error.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/$page" 2>/dev/null | wc -l)
  [ "$rendered" -gt 10 ] || fail "$page renders to $rendered lines"
done
zcat "$root/usr/share/doc/grubo/changelog.gz" | grep -q "^grubo ($(field Version))" || fail "changelog does not name this version"

# ---- The service: the unit as systemd reads it, pointed at the unpacked start script
unit=$work/unit/grubo-server.service
mkdir -p "$work/unit"
sed "s|^ExecStart=/usr/lib/grubo/|ExecStart=$root/usr/lib/grubo/|" "$root/usr/lib/systemd/system/grubo-server.service" >"$unit"
if ! out=$(systemd-analyze verify --man=no "$unit" 2>&1) || [ -n "$out" ]; then
  fail "systemd-analyze verify: $out"
fi
for key in 'DynamicUser=yes' 'StateDirectory=grubo-server' 'Restart=on-failure' 'StandardOutput=journal' \
  'ExecStart=/usr/lib/grubo/grubo-server' 'WantedBy=multi-user.target' 'RestartPreventExitStatus=78' \
  'CapabilityBoundingSet=' 'SystemCallFilter=@system-service' 'SystemCallArchitectures=native' \
  'MemoryDenyWriteExecute=yes' 'RestrictAddressFamilies=AF_INET AF_UNIX' 'ProtectKernelLogs=yes' 'ProtectClock=yes' \
  'ProtectHostname=yes' 'ProtectProc=invisible' 'ProcSubset=pid' 'UMask=0077' 'MemoryMax=512M' 'TasksMax=32' \
  'LimitNOFILE=256'; do
  grep -qx "$key" "$root/usr/lib/systemd/system/grubo-server.service" || fail "the unit lacks $key"
done
# systemd's own measure of how exposed the service is: below 2 ("OK").
security=$(systemd-analyze security --offline=yes --no-pager "$unit" 2>&1)
exposure=$(sed -n 's/.*Overall exposure level for grubo-server\.service: \([0-9.]*\).*/\1/p' <<<"$security")
echo "systemd-analyze security: ${exposure:-?}"
if [ -z "$exposure" ] || ! awk -v e="$exposure" 'BEGIN { exit !(e < 2) }'; then
  fail "the unit's exposure is ${exposure:-unknown}, not below 2: $security"
fi

# ---- The start script's seeding, with a stand-in for the game (it only says it ran): links are
# never followed nor written through, and a folder others own or may write is refused with 78.
stand=$work/stand-in
mkdir -p "$stand/data" "$stand/lev"
cp "$root/usr/lib/grubo/grubo-server" "$root/usr/lib/grubo/Grubo!.cfg" "$root/usr/lib/grubo/Player.cfg" "$stand/"
cp "$root/usr/lib/grubo/data/grubo!.cfg" "$stand/data/"
cp -r "$root/usr/lib/grubo/lev/Default" "$root/usr/lib/grubo/lev/Pit" "$stand/lev/"
printf '#!/bin/sh\necho "stand-in game $*"\n' >"$stand/Grubo!"
chmod 755 "$stand/Grubo!"
seed() { # FOLDER: runs the script on it; sets seed_status and seed_log
  seed_status=0
  seed_log=$("$stand/grubo-server" "$1" 2>&1 </dev/null) || seed_status=$?
}
case_dir=$work/seed
# A data/ that is a link to the user's own files: nothing is written through it.
mkdir -p "$case_dir/linked-data" "$work/users-data"
printf 'mine\n' >"$work/users-data/other.cfg"
ln -s "$work/users-data" "$case_dir/linked-data/data"
seed "$case_dir/linked-data"
[ "$seed_status" -eq 0 ] && grep -q 'stand-in game -dedicated' <<<"$seed_log" || fail "linked data/: $seed_status $seed_log"
[ -e "$work/users-data/grubo!.cfg" ] && fail "the rules were written through a linked data/"
[ "$(cat "$work/users-data/other.cfg")" = mine ] || fail "a linked data/'s file changed"
# A lev/ that is a link, and a level that is a link in a lev/ of the folder's own: never a link
# inside the level it names (lev/Default/Default).
mkdir -p "$case_dir/linked-lev" "$work/users-lev/Default" "$case_dir/linked-level/lev" "$work/users-level"
ln -s "$work/users-lev" "$case_dir/linked-lev/lev"
ln -s "$work/users-level" "$case_dir/linked-level/lev/default"
for name in linked-lev linked-level; do
  seed "$case_dir/$name"
  [ "$seed_status" -eq 0 ] || fail "$name: $seed_status $seed_log"
done
[ -e "$work/users-lev/Default/Default" ] || [ -e "$work/users-lev/Pit" ] && fail "levels were linked into a linked lev/"
[ -e "$work/users-level/Default" ] && fail "a level was linked inside a linked level"
[ -L "$case_dir/linked-level/lev/Pit" ] || fail "the other levels were not linked beside a linked one"
# A settings file that is a dangling link: not written through.
mkdir -p "$case_dir/dangling"
ln -s "$work/nowhere.cfg" "$case_dir/dangling/Grubo!.cfg"
seed "$case_dir/dangling"
[ -e "$work/nowhere.cfg" ] && fail "the settings were written through a dangling link"
# Folders others may write, or that another user owns: refused with 78, nothing seeded.
mkdir -p "$case_dir/open" "$case_dir/open-data/data"
chmod 0777 "$case_dir/open"
chmod 0777 "$case_dir/open-data/data"
for name in open open-data; do
  seed "$case_dir/$name"
  [ "$seed_status" -eq 78 ] && grep -q 'not starting' <<<"$seed_log" || fail "$name: $seed_status $seed_log"
  grep -q 'stand-in game' <<<"$seed_log" && fail "$name: the game was started"
done
[ -e "$case_dir/open/Grubo!.cfg" ] && fail "a folder others may write was seeded"
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$case_dir/others"
  chown 65534 "$case_dir/others"
  seed "$case_dir/others"
  [ "$seed_status" -eq 78 ] || fail "a folder of another user's: $seed_status $seed_log"
fi

# The list server's unit runs the program itself, hardened as the dedicated server's.
unit=$work/unit/grubo-list.service
sed "s|^ExecStart=/usr/lib/grubo/|ExecStart=$root/usr/lib/grubo/|" "$root/usr/lib/systemd/system/grubo-list.service" >"$unit"
if ! out=$(systemd-analyze verify --man=no "$unit" 2>&1) || [ -n "$out" ]; then
  fail "systemd-analyze verify grubo-list.service: $out"
fi
for key in 'DynamicUser=yes' 'Restart=on-failure' 'StandardOutput=journal' 'ExecStart=/usr/lib/grubo/grubo-list' \
  'WantedBy=multi-user.target' 'ProtectHome=yes' 'PrivateDevices=yes' 'RestrictNamespaces=yes'; do
  grep -qx "$key" "$root/usr/lib/systemd/system/grubo-list.service" || fail "grubo-list.service lacks $key"
done
server_hardening=$(grep -E '^(Protect|Private|Restrict|Lock|DynamicUser)' "$root/usr/lib/systemd/system/grubo-server.service")
list_hardening=$(grep -E '^(Protect|Private|Restrict|Lock|DynamicUser)' "$root/usr/lib/systemd/system/grubo-list.service")
[ "$server_hardening" = "$list_hardening" ] || fail "grubo-list.service is hardened otherwise than grubo-server.service"
# The installed list server starts, serves an empty list and ends with status 0 on SIGTERM.
list_log=$work/list.log
"$root/usr/lib/grubo/grubo-list" >"$list_log" 2>&1 &
list_pid=$!
for _ in $(seq 1 100); do grep -q 'listing games' "$list_log" && break; sleep 0.1; done
page=$( (exec 3<>/dev/tcp/127.0.0.1/2780 && printf 'GET /servers.json HTTP/1.0\r\n\r\n' >&3 && timeout 5 cat <&3) 2>&1)
grep -qx '\[\]' <<<"$page" || fail "the installed grubo-list did not serve an empty list: $page"
kill -TERM "$list_pid"
list_status=0
wait "$list_pid" || list_status=$?
[ "$list_status" -eq 0 ] || fail "grubo-list did not end with status 0 on SIGTERM: $(cat "$list_log")"

# ---- The start script seeds a fresh folder, never overwrites, and starts a dedicated server that
# a SIGTERM ends with status 0. The server asks no router: the unpacked settings it is seeded from
# (this test's own copy) get UPnP=0, so that without a network namespace of its own it never asks
# the machine's LAN.
sed -i 's/^UPnP=[^\r]*/UPnP=0/' "$root/usr/lib/grubo/Grubo!.cfg"
grep -q '^UPnP=0' "$root/usr/lib/grubo/Grubo!.cfg" || fail "the unpacked settings have no UPnP line to turn off"
state=$work/state
port_taken() { (exec 3<>/dev/tcp/127.0.0.1/2778) 2>/dev/null; }
run_server() { # starts it, lets it run a moment, stops it; prints the log
  local log=$work/server.log
  # Another program on the game port (a game elsewhere on this machine) would refuse the server.
  for _ in $(seq 1 300); do port_taken || break; sleep 0.1; done
  "$root/usr/lib/grubo/grubo-server" "$state" </dev/null >"$log" 2>&1 &
  local pid=$!
  for _ in $(seq 1 100); do
    port_taken && break # it listens
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  kill -TERM "$pid" 2>/dev/null
  local status=0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" || status=$?
  cat "$log"
  return "$status"
}
# A server that finds the port taken after all says so; it is started again, up to three times.
# Sets log and status.
start_server() {
  for _ in 1 2 3; do
    status=0
    log=$(run_server) || status=$?
    grep -q 'Error spawning serv0r' <<<"$log" || break
    sleep 5
  done
}
start_server
[ "$status" -eq 0 ] || fail "the server did not end with status 0 on SIGTERM: $log"
for file in 'Grubo!.cfg' Player.cfg 'data/grubo!.cfg'; do
  cmp -s "$state/$file" "$root/usr/lib/grubo/$file" || fail "$file not seeded"
done
[ "$(readlink "$state/lev/Default")" = "$root/usr/lib/grubo/lev/Default" ] || fail "level Default not linked"
grep -q 'copied Grubo!.cfg' <<<"$log" || fail "the seeding was not said: $log"
printf '[grubo!]\r\nMap=Pit\r\n' >"$state/Grubo!.cfg"
rm "$state/lev/Pit"
mkdir "$state/lev/pit"
start_server
[ "$status" -eq 0 ] || fail "the second start did not end with status 0: $log"
[ "$(cat "$state/Grubo!.cfg")" = "$(printf '[grubo!]\r\nMap=Pit\r')" ] || fail "the settings were overwritten"
[ -L "$state/lev/Pit" ] && fail "a level of the folder's own (in another letter case) got a link beside it"
grep -q 'copied' <<<"$log" && fail "the second start copied again: $log"

# ---- lintian: no error (its warnings and notes are printed for the record)
if command -v lintian >/dev/null; then
  lint=$(lintian --fail-on error "$deb" 2>&1)
  status=$?
  echo "lintian:"
  echo "$lint" | grep -v 'running with root privileges' || true
  [ "$status" -eq 0 ] || fail "lintian reports errors"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the package is sound"
