#!/usr/bin/env bash
# Tries the README's commands as a new user would, on fresh Debian 12 systems:
# makes a minimal Debian 12 (bookworm, debootstrap --variant=minbase) with a
# user who may use sudo, clones this checkout's committed HEAD into it, and
# runs each command in a copy of that fresh system of its own, so that a
# command that leans on a package only another command installs fails here.
# Each command's first run is in a pseudo-terminal where nobody types, as in
# a terminal window: one that asks a question (and so prints nothing for
# PACEWARD_FRESH_QUIET seconds, default 600) fails.
#
#   run      without a display: must fail with the program's clear message
#            (exit status 1), having built the program alone; cmake --install
#            then puts the program, its manual page, desktop entry, icons and
#            documents in place and no page; then a scripted run (--script)
#            through the same command, from another folder: its year file
#            must land in that folder and nothing in the checkout
#   test     every test, the web page's in chromium on Debian's own node
#   web      serves the page; a request to it and to its .wasm must answer
#   bench    the window's benchmark under Xvfb
#   package  builds the .deb, installs it with apt-get install ./paceward_*.deb,
#            then paceward --version, a scripted run and man -w paceward
#
#   sudo tools/fresh-debian-check.sh [COMMAND...]     (default: all of them)
#
# Needs root, debootstrap and the Debian mirror (PACEWARD_DEBIAN_MIRROR); takes
# many minutes. PACEWARD_FRESH_DIR keeps the systems there (default: a new
# folder under /var/tmp, removed at the end unless PACEWARD_FRESH_KEEP=1).
# Prints each step's result and ends with a summary; exit status 1 when any
# step failed. It is not part of the test command.
set -uo pipefail

[ "$(id -u)" -eq 0 ] || { echo "fresh-debian-check: needs root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "fresh-debian-check: needs debootstrap" >&2; exit 1; }
repo="$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)"
commit="$(git -C "$repo" rev-parse --short HEAD)"
branch="$(git -C "$repo" rev-parse --abbrev-ref HEAD)"
mirror="${PACEWARD_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
security="${PACEWARD_DEBIAN_SECURITY:-http://deb.debian.org/debian-security}"
web_port="${PACEWARD_FRESH_WEB_PORT:-28087}"
commands=("$@")
((${#commands[@]})) || commands=(run test web bench package)
for c in "${commands[@]}"; do
  case "$c" in run|test|web|bench|package) ;; *) echo "unknown command $c" >&2; exit 64 ;; esac
done

work="${PACEWARD_FRESH_DIR:-$(mktemp -d /var/tmp/paceward-fresh.XXXXXX)}"
mkdir -p "$work"
mounted=()
results=()
failed=0

unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null; done
  mounted=()
}
cleanup() {
  unmount_all
  if [ "${PACEWARD_FRESH_KEEP:-0}" = 0 ] && [ -z "${PACEWARD_FRESH_DIR:-}" ]; then
    if [ "$failed" = 0 ]; then
      rm -rf "$work"
    else
      # The logs of a failed check stay; the systems go.
      find "$work" -mindepth 1 -maxdepth 1 ! -name '*.log' -exec rm -rf {} +
    fi
  fi
}
trap cleanup EXIT

say() { printf '\n=== %s\n' "$*"; }
record() {  # record NAME STATUS(0 = passed) [DETAIL]
  if [ "$2" -eq 0 ]; then results+=("PASS  $1${3:+  ($3)}"); else results+=("FAIL  $1${3:+  ($3)}"); failed=1; fi
  printf '%s: %s\n' "$1" "$([ "$2" -eq 0 ] && echo passed || echo FAILED)"
}

mount_into() {  # the few file systems a desktop-less Debian system has
  local r="$1"
  mount -t proc proc "$r/proc" && mounted+=("$r/proc")
  mount -t sysfs sysfs "$r/sys" && mounted+=("$r/sys")
  mount --bind /dev "$r/dev" && mounted+=("$r/dev")
  mount --bind /dev/pts "$r/dev/pts" && mounted+=("$r/dev/pts")
  mount -t tmpfs -o mode=1777 shm "$r/dev/shm" && mounted+=("$r/dev/shm")
  mkdir -p "$work/apt-archives/partial"
  mount --bind "$work/apt-archives" "$r/var/cache/apt/archives" && mounted+=("$r/var/cache/apt/archives")
}

# as_user ROOT SCRIPT: runs SCRIPT with bash as the user "runner" in ROOT,
# from the home folder, with no display. Node takes its certificate
# authorities from its own list, so it is pointed at the system's too, where
# this machine's own were added.
as_user() {
  local node_cas=()
  [ -e "$1/usr/local/share/ca-certificates" ] && node_cas=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
  chroot "$1" /usr/sbin/runuser -u runner -- env -i HOME=/home/runner USER=runner LOGNAME=runner \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "${node_cas[@]}" bash -c "cd ~ || exit 1
$2"
}

# in_pty ROOT LOG COMMAND: runs COMMAND as the user (as as_user does) in a
# pseudo-terminal of its own, as in a terminal window where nobody types: its
# standard input is that terminal, which never sends a key. A command that
# prints nothing for PACEWARD_FRESH_QUIET seconds (default 600) is taken to be
# waiting for an answer: every process in ROOT is ended, and the status is
# 124. Appends to LOG; leaves the command's status in pty_status.
quiet="${PACEWARD_FRESH_QUIET:-600}"
in_pty() {
  local r="$1" log="$2" size=-1 now last pid waited=0
  # script -e gives the command's status. Its own input is a FIFO opened for
  # reading and writing, so it stays empty and open: the terminal it makes
  # never types and never closes.
  [ -p "$work/nobody-types" ] || mkfifo "$work/nobody-types"
  as_user "$r" "script -qec $(printf '%q' "$3") /dev/null" >>"$log" 2>&1 <>"$work/nobody-types" &
  pid=$!
  last=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    sleep 5
    now=$(stat -c %s "$log")
    if [ "$now" != "$size" ]; then size=$now; last=$SECONDS; continue; fi
    if ((SECONDS - last >= quiet)); then
      waited=1
      printf '\nfresh-debian-check: nothing printed for %s s: waiting for an answer\n' "$quiet" >>"$log"
      kill_inside "$r"
      break
    fi
  done
  wait "$pid"
  pty_status=$?
  [ "$waited" = 0 ] || pty_status=124
}
# Ends every process whose root is the fresh system ROOT (the command, and
# anything it started there).
kill_inside() {
  local root p
  root="$(readlink -f "$1")"
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
  done
}

# --- The fresh system, once: debootstrap, sudo and git, a user, the clone ---
base="$work/base"
if [ ! -e "$base/.made" ]; then
  say "debootstrap --variant=minbase bookworm ($mirror)"
  rm -rf "$base"
  if ! debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -20 "$work/debootstrap.log"
    record "debootstrap" 1
    printf '%s\n' "${results[@]}"
    exit 1
  fi
  # A stock Debian 12's package sources.
  cat >"$base/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
  cp /etc/resolv.conf "$base/etc/resolv.conf"
  # Certificate authorities this machine added for itself (a proxy that looks
  # into TLS, say) go along, so the fresh system reaches the npm registry the
  # way this machine does; a machine on an open network has none.
  local_cas=("/usr/local/share/ca-certificates/"*.crt)
  if [ -e "${local_cas[0]}" ]; then
    mkdir -p "$base/usr/local/share/ca-certificates"
    cp "${local_cas[@]}" "$base/usr/local/share/ca-certificates/"
  fi
  mount_into "$base"
  # What a new user has before the README: sudo, git to clone, and (to read a
  # manual page at all) man-db.
  chroot "$base" bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
      --no-install-recommends sudo git ca-certificates curl man-db && update-ca-certificates' \
    >"$work/base-packages.log" 2>&1
  status=$?
  record "the fresh system: sudo, git, curl, man-db installed" "$status" \
    "$(chroot "$base" dpkg-query -W -f='.\n' 2>/dev/null | wc -l) packages"
  chroot "$base" useradd --create-home --shell /bin/bash runner
  echo 'runner ALL=(ALL) NOPASSWD: ALL' >"$base/etc/sudoers.d/runner"
  chmod 0440 "$base/etc/sudoers.d/runner"
  unmount_all
  rm -f "$base"/var/cache/apt/archives/*.deb
  touch "$base/.made"
fi

installed_count() { chroot "$1" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii'; }
base_count="$(installed_count "$base")"

# Each command gets a copy of the fresh system (in r), the project cloned into it.
fresh_copy() {
  r="$work/$1"
  rm -rf "$r"
  cp -a "$base" "$r"
  git clone -q "$repo" "$r/home/runner/paceward"
  # Every command tries the commit the check started on.
  git -C "$r/home/runner/paceward" checkout -q -B "$branch" "$commit"
  chroot "$r" chown -R runner:runner /home/runner/paceward
  mount_into "$r"
}

add_run_script='key Enter
type A
type 87
key Enter
type t
key Enter
type 3
key Enter
type 20
key Enter
type 6
key Enter
type 45
key Enter
type 0
key Enter
type C
type R
type E'

for command in "${commands[@]}"; do
  say "$command, on a fresh Debian 12 (commit $commit)"
  fresh_copy "$command"
  log="$work/$command.log"
  case "$command" in
    run)
      : >"$log"
      in_pty "$r" "$log" 'mkdir -p runs && cd runs && bash ~/paceward/tools/setup.sh run'
      status=$pty_status
      tail -3 "$log"
      grep -q "use --script FILE to run without one" "$log" && [ "$status" -eq 1 ]
      record "run in a terminal where nobody types, without a display: no question, the program's clear failure, status 1" $? \
        "status $status"
      objects="$(find "$r/home/runner/paceward/build" -name '*.o' | wc -l)"
      tests="$(find "$r/home/runner/paceward/build" -maxdepth 1 -type f -name '*_tests' | wc -l)"
      [ "$tests" -eq 0 ] && [ -x "$r/home/runner/paceward/build/paceward" ]
      record "run built the program alone" $? "$objects objects, $tests test programs"
      as_user "$r" 'cd paceward && cmake --install build --prefix ~/installed' >>"$log" 2>&1
      status=$?
      installed="$(cd "$r/home/runner/installed" 2>/dev/null && find . -type f | sort)"
      [ "$status" -eq 0 ] && grep -qx './bin/paceward' <<<"$installed" &&
        grep -qx './share/man/man1/paceward.1.gz' <<<"$installed" &&
        grep -qx './share/applications/paceward.desktop' <<<"$installed" &&
        grep -qx './share/doc/paceward/README.md' <<<"$installed" &&
        ! grep -q '^./share/paceward/' <<<"$installed"
      record "cmake --install after run: program, manual page, desktop entry, icons, documents, no page" $? \
        "status $status; $(wc -l <<<"$installed") files"
      printf '%s\n' "$add_run_script" >"$r/home/runner/runs/add.script"
      as_user "$r" 'cd runs && bash ~/paceward/tools/setup.sh run --script add.script' >>"$log" 2>&1
      status=$?
      in_checkout="$(find "$r/home/runner/paceward" -name '*.DAT' -newer "$r/home/runner/runs/add.script")"
      [ "$status" -eq 0 ] && [ -s "$r/home/runner/runs/87.DAT" ] && [ -z "$in_checkout" ]
      record "run --script from another folder: 87.DAT there, none in the checkout" $? \
        "status $status; 87.DAT: $(od -An -c "$r/home/runner/runs/87.DAT" 2>/dev/null | tr -s ' \n' ' ')"
      ;;
    test)
      : >"$log"
      in_pty "$r" "$log" 'cd paceward && bash tools/setup.sh test'
      status=$pty_status
      tail -25 "$log"
      node="$(as_user "$r" 'node --version' 2>&1) from $(chroot "$r" dpkg-query -W -f='${Package} ${Version}' nodejs 2>&1)"
      # In a terminal node's runner prints its human-readable report (ℹ, ✖), else TAP.
      pages="$(grep -a -E '^(# |ℹ )(pass|fail) ' "$log" | tr -d '\r' | tr '\n' ' ')"
      native="$(grep -a -E 'tests passed|tests failed' "$log" | head -1 | tr -d '\r')"
      [ "$status" -eq 0 ] && [[ "$node" == v18.* ]]
      record "test (node $node)" $? "status $status; $native; page tests: $pages"
      # The tests that failed, by name (native and page).
      while read -r line; do results+=("        $line"); done < <(grep -a -E '\((Failed|Timeout)\)|^ *not ok |^ *✖ ' "$log" | tr -d '\r')
      ;;
    web)
      # The server runs in a session of its own, ended by its id when the requests are done.
      as_user "$r" "cd paceward || exit 1
        # In a terminal where nobody types, as in_pty does.
        mkfifo ~/nobody-types
        PACEWARD_WEB_PORT=$web_port setsid script -qec 'bash tools/setup.sh web' /dev/null \
          <>~/nobody-types >~/web.log 2>&1 &
        server=\$!
        for i in \$(seq 900); do curl -fsS http://127.0.0.1:$web_port/ -o ~/index.html 2>/dev/null && break; sleep 1; done
        curl -fsS -D - -o /dev/null http://127.0.0.1:$web_port/paceward.wasm | tr -d '\r' | grep -i '^content-type'
        grep -o '<title>[^<]*</title>' ~/index.html
        kill -- -\$server; tail -3 ~/web.log" >"$log" 2>&1
      cat "$log"
      grep -q '<title>PACEWARD</title>' "$log" && grep -qi 'content-type: application/wasm' "$log"
      record "web: the page and its .wasm (application/wasm) answer on 127.0.0.1" $?
      ;;
    bench)
      : >"$log"
      in_pty "$r" "$log" 'cd paceward && IDLE_SECONDS=3 bash tools/setup.sh bench'
      status=$pty_status
      tail -15 "$log"
      record "bench: the window under Xvfb" "$status" "status $status"
      ;;
    package)
      : >"$log"
      in_pty "$r" "$log" 'cd paceward && bash tools/setup.sh package'
      status=$pty_status
      tail -5 "$log"
      deb="$(cd "$r/home/runner/paceward/build" 2>/dev/null && ls paceward_*.deb 2>/dev/null)"
      record "package: $deb built, lintian without errors" "$status" "status $status"
      as_user "$r" 'cd paceward/build && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y ./paceward_*.deb' >>"$log" 2>&1
      record "apt-get install ./$deb" $?
      version="$(as_user "$r" 'paceward --version' 2>&1)"
      record "paceward --version" $? "$version"
      printf '%s\n' "$add_run_script" >"$r/home/runner/add.script"
      as_user "$r" 'mkdir -p year && cd year && paceward --script ../add.script' >>"$log" 2>&1
      status=$?
      [ "$status" -eq 0 ] && [ -s "$r/home/runner/year/87.DAT" ]
      record "the installed paceward, a scripted run" $? "status $status"
      page="$(as_user "$r" 'man -w paceward; ls /usr/share/paceward/web; ls /usr/share/applications/paceward.desktop' 2>&1 | tr '\n' ' ')"
      as_user "$r" 'man -w paceward' >/dev/null 2>&1
      record "man -w paceward" $? "$page"
      ;;
  esac
  # What the command installed by itself, on top of the fresh system.
  results+=("      $command installed $(($(installed_count "$r") - base_count)) packages of its own")
  kill_inside "$r"
  unmount_all
  [ "${PACEWARD_FRESH_KEEP:-0}" = 0 ] && rm -rf "$r"
done

say "fresh Debian 12 check of commit $commit: summary"
printf '%s\n' "${results[@]}"
[ "$failed" -eq 0 ] && echo "every step passed" || echo "some steps FAILED (their logs are in $work)"
exit "$failed"
