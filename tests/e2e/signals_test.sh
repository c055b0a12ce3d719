#!/usr/bin/env bash
# Every signal that ends a book program, in the key loop and at the find
# prompt (tmux, 80x25, xterm-256color): the terminal modes (stty -g) are the
# same after the program as before it, the normal screen and the cursor are
# back, no colour is left on, and the exit status is the signal's own (0 for
# Ctrl+C, as after Q). Signals from the keyboard are typed; the rest come by
# kill, the faults (SIGSEGV ...) too, which the program gives back from
# inside its crash handler.
# Usage: signals_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: signals_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

book=$work/testbook
"$makebook" build "$here/books/viewer_e2e.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"

# How each signal is sent (a key, or kill) and the status a shell reports
# after it: 128 + the signal's number, 0 for Ctrl+C.
cases=(
  "INT key:C-c 0"
  "QUIT key:C-\\ 131"
  "TERM kill 143"
  "HUP kill 129"
  "QUIT kill 131"
  "USR1 kill 138"
  "USR2 kill 140"
  "ALRM kill 142"
  "PIPE kill 141"
  "VTALRM kill 154"
  "PROF kill 155"
  "XCPU kill 152"
  "XFSZ kill 153"
  "IO kill 157"
  "PWR kill 158"
  "RTMIN kill 162"
  "RTMAX kill 192"
  "SEGV kill 139"
  "BUS kill 135"
  "FPE kill 136"
  "ILL kill 132"
  "ABRT kill 134"
  "SYS kill 159"
  "TRAP kill 133"
)

# In a sanitizer build the sanitizer's own handlers would take the faults
# (they report and exit 1); the program's crash handler is under test here.
sanitizer_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0"

# The shell ignores the keyboard's signals itself (it stays to report), and
# no core file is written for the signals that would dump one.
run_case() {
  local place=$1 signal=$2 how=$3 status=$4
  local name="SIG$signal ($how) $place"
  rm -f "$work/before" "$work/after"
  tmux_start "ulimit -c 0; trap : INT QUIT; stty -g >'$work/before';" \
    "ASAN_OPTIONS='$sanitizer_options' '$book';" \
    "echo \"EXIT=\$?\"; stty -g >'$work/after'; echo DONE; exec sleep 3600"
  tmux_wait_for "<Q>uit"
  if [[ $place == "at the find prompt" ]]; then
    tmux_keys f
    tmux_wait_for " Text to find: "
  fi
  if [[ $how == key:* ]]; then
    tmux_keys "${how#key:}"
  else
    local pid
    pid=$(pgrep -P "$(tmux_var '#{pane_pid}')" -x testbook) || fail "$name: the book program is not running"
    kill -s "$signal" "$pid"
  fi
  expect_ended "$name" "$status"
  tmux_wait_for DONE
  [[ $(cat "$work/after") == "$(cat "$work/before")" ]] ||
    fail "$name: the terminal modes are not given back: before $(cat "$work/before"), after $(cat "$work/after")"
}

for place in "in the key loop" "at the find prompt"; do
  for entry in "${cases[@]}"; do
    read -r signal how status <<<"$entry"
    run_case "$place" "$signal" "$how" "$status"
  done
done

echo "PASS: every ending signal gives the terminal back, with the signal's status"
