#!/usr/bin/env bash
# scripts/print-queue, which gives scripts/test (and .ci/run) the print
# queue of the printing end-to-end test: the command runs with a private
# scheduler whose raw queue delivers a job byte for byte to the capture file;
# a print-queue inside it uses that queue and starts nothing; the command's
# exit status is passed on; at the end, and after Ctrl+C or a TERM to the
# whole run, the scheduler and the listener are gone and so are their files;
# without CUPS, or when the scheduler does not start, it says so and runs
# the command without a queue; and for a user other than root the queue
# works as well.
# Usage: print_queue_test.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
print_queue=$here/../../scripts/print-queue
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-print-queue.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in cupsd lpadmin lp socat; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done
# Outside any run's queue.
unset BOOK_CUPS_QUEUE BOOK_CUPS_CAPTURE CUPS_SERVER

# What the command sees, written to $work/seen: the queue, the capture file,
# the server, and the process ids of the scheduler and the listener.
cat >"$work/inside.sh" <<'EOF'
set -euo pipefail
dir=$(dirname "$CUPS_SERVER")
{
  echo "queue=$BOOK_CUPS_QUEUE"
  echo "capture=$BOOK_CUPS_CAPTURE"
  echo "server=$CUPS_SERVER"
  echo "dir=$dir"
  echo "cupsd=$(pgrep -f -- "$dir/cupsd.conf" | tr '\n' ' ')"
  echo "socat=$(pgrep -o -f -- "OPEN:$BOOK_CUPS_CAPTURE")"
} >"$1/seen"
EOF

seen() { sed -n "s/^$1=//p" "$work/seen"; }

# The scheduler and the listener are gone, and so is their folder.
expect_stopped() {
  local pid
  for pid in $(seen cupsd) $(seen socat); do
    [[ ! -e /proc/$pid ]] ||
      fail "after $1, process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline")) still runs"
  done
  [[ ! -e $(seen dir) ]] || fail "after $1, $(seen dir) is still there"
}

# --- A job arrives byte for byte; a nested print-queue starts nothing --------------
printf 'A job\r\n\x1b(s0p\x00\xff\r\n\x0c' >"$work/job.prn"
status=0
"$print_queue" bash -c '
  bash "$1/inside.sh" "$1"
  lp -d "$BOOK_CUPS_QUEUE" -o raw "$1/job.prn" >/dev/null
  for ((tries = 0; tries < 250; tries++)); do
    (($(stat -c %s "$BOOK_CUPS_CAPTURE") >= $(stat -c %s "$1/job.prn"))) && break
    sleep 0.02
  done
  cp "$BOOK_CUPS_CAPTURE" "$1/captured.prn"
  "$2" bash -c "echo \"\$CUPS_SERVER \$BOOK_CUPS_QUEUE \$BOOK_CUPS_CAPTURE\"" >"$1/nested"
  exit 7' sh "$work" "$print_queue" 2>"$work/stderr" || status=$?
((status == 7)) || fail "the command's exit status 7 came back as $status: $(cat "$work/stderr")"
[[ $(seen queue) == bookprint ]] || fail "the queue is \"$(seen queue)\", not bookprint"
[[ $(seen cupsd | wc -w) == 1 && -n $(seen socat) ]] ||
  fail "not one scheduler and a listener: \"$(seen cupsd)\", \"$(seen socat)\""
cmp -s "$work/job.prn" "$work/captured.prn" ||
  fail "the job arrived as $(od -c "$work/captured.prn" | head -3)"
[[ $(cat "$work/nested") == "$(seen server) bookprint $(seen capture)" ]] ||
  fail "a print-queue inside one did not use its queue: $(cat "$work/nested")"
grep -q "the print queue bookprint of this run is used" "$work/stderr" ||
  fail "the nested print-queue did not say that it uses the queue: $(cat "$work/stderr")"
expect_stopped "the command's end"

# --- Ctrl+C and a TERM to the whole run ----------------------------------------------
# The run is a process group of its own (job control), as in a terminal.
for signal in INT TERM; do
  rm -f "$work/seen"
  set -m
  "$print_queue" bash -c 'bash "$1/inside.sh" "$1"; exec sleep 60' sh "$work" 2>/dev/null &
  leader=$!
  set +m
  for ((tries = 0; tries < 250; tries++)); do
    [[ -s $work/seen ]] && break
    sleep 0.02
  done
  [[ -s $work/seen ]] || fail "the command did not start under print-queue"
  kill -s "$signal" -- "-$leader"
  wait "$leader" || true
  expect_stopped "SIG$signal to the run"
done

# --- Without CUPS: said, and the command runs without a queue ---------------------
mkdir "$work/bin"
ln -s "$(command -v bash)" "$work/bin/bash"
without=$(PATH=$work/bin "$print_queue" bash -c 'echo "queue=${BOOK_CUPS_QUEUE:-none}"' \
  2>"$work/stderr")
[[ $without == "queue=none" ]] || fail "without CUPS the command saw $without"
grep -q "no print queue: cupsd lpadmin lpstat socat not found .*printing is not tried" \
  "$work/stderr" ||
  fail "without CUPS print-queue did not say so: $(cat "$work/stderr")"

# --- A scheduler that does not start: said, and the command runs without a queue ----
mkdir "$work/broken"
printf '#!/bin/sh\necho "cupsd: no start today" >&2\nexit 1\n' >"$work/broken/cupsd"
chmod +x "$work/broken/cupsd"
broken=$(PATH=$work/broken:$PATH "$print_queue" bash -c 'echo "${BOOK_CUPS_QUEUE:-none}"
  echo "${CUPS_SERVER:-none}"' 2>"$work/stderr")
[[ $broken == $'none\nnone' ]] || fail "without a scheduler the command saw $broken"
grep -q "no print queue: the scheduler did not start (cupsd: no start today ); printing is" \
  "$work/stderr" || fail "a scheduler that did not start was not told: $(cat "$work/stderr")"

# --- A queue given for the run is used: nothing is started -------------------------
given=$(BOOK_CUPS_QUEUE=given "$print_queue" bash -c 'echo "$BOOK_CUPS_QUEUE ${CUPS_SERVER:-}"' \
  2>"$work/stderr")
[[ $given == "given " ]] || fail "with a queue given the command saw \"$given\""
grep -q "the print queue given of this run is used" "$work/stderr" ||
  fail "with a queue given print-queue did not say so: $(cat "$work/stderr")"

# --- Another user than root ---------------------------------------------------------------
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
  chmod 755 "$work"
  chmod 644 "$work/job.prn"
  mkdir -m 1777 "$work/user"
  # Its folder where TMPDIR says.
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$work/user" TMPDIR="$work/user" "$print_queue" \
    bash -c 'lp -d "$BOOK_CUPS_QUEUE" -o raw "$1/job.prn" >/dev/null
      for ((tries = 0; tries < 250; tries++)); do
        (($(stat -c %s "$BOOK_CUPS_CAPTURE") >= $(stat -c %s "$1/job.prn"))) && break
        sleep 0.02
      done
      cp "$BOOK_CUPS_CAPTURE" "$1/user/captured.prn"
      dirname "$CUPS_SERVER" >"$1/user/dir"' sh "$work" 2>"$work/stderr" ||
    fail "print-queue failed for another user: $(cat "$work/stderr")"
  cmp -s "$work/job.prn" "$work/user/captured.prn" ||
    fail "for another user the job arrived as $(od -c "$work/user/captured.prn" | head -3)"
  [[ $(cat "$work/user/dir") == "$work/user/print-queue."* ]] ||
    fail "another user's folder is $(cat "$work/user/dir"), not in its TMPDIR"
  [[ ! -e $(cat "$work/user/dir") ]] || fail "another user's run left $(cat "$work/user/dir")"
else
  echo "print_queue_test: another user than root is not tried (it needs root and setpriv)"
fi
echo "print_queue_test: all passed"
