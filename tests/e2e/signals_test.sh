#!/usr/bin/env bash
# Every signal that ends a book program, in the key loop, at the find
# prompt, during a whole-book search and while text is sent to a file (tmux,
# 80x25, xterm-256color): the terminal modes (stty -g) are the same after the
# program as before it, the normal screen and the cursor are back, no colour
# is left on, and the exit status is the signal's own (0 for Ctrl+C, as after
# Q); a file cut off by the signal is deleted, a FIFO stays. Signals from the keyboard are
# typed; the rest come by kill, the faults (SIGSEGV ...) too, which the
# program gives back from inside its crash handler. To hold the program in
# the middle of the search or of the sending, the terminal's output is
# suspended before the key that starts it: the program then waits inside its
# first screen update there, the signal comes, and the output goes on.
# Usage: signals_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: signals_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

flow=$build/terminal_flow_prog
[[ -x $flow ]] || fail "$flow is not built"

# 300 lines, so that the search looks at the keyboard on its way (every 80
# lines) and the sending outlasts its first line.
book=$work/testbook
{
  printf '.title Signals Book\n.output both\n.section The only section\n'
  for ((k = 1; k <= 300; k++)); do printf 'Line %d\n' "$k"; done
} >"$work/signals.book"
"$makebook" build "$work/signals.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"
sent=$work/sent.txt
# Far more text than a pipe holds: 6,000 lines after a margin of 60, sent
# into a FIFO whose reader (this shell) reads nothing.
long=$work/longbook
{
  printf '.title Long\n.output file\n.margin 60\n'
  for ((k = 0; k < 6000; k++)); do echo x; done
} >"$work/long.book"
"$makebook" build "$work/long.book" -o "$long" --viewer "$viewer" >/dev/null ||
  fail "makebook build of the long book failed"
fifo=$work/unread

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

output_stopped() {
  "$flow" "$(tmux_var '#{pane_tty}')" "$1" || fail "terminal_flow_prog $1 failed"
}

# Leads the program to the place; in the search and the sending it is left
# waiting there with the terminal's output suspended.
go_to() {
  case $1 in
    "in the key loop") ;;
    "at the find prompt")
      tmux_keys f
      tmux_wait_for " Text to find:"
      ;;
    "during a whole-book search")
      tmux_keys f
      tmux_wait_for " Text to find:"
      tmux_keys -l nowhere
      tmux_keys Enter
      tmux_wait_for " <G>lobal or <L>ocal search? G"
      output_stopped stop
      tmux_keys g
      output_stopped drained
      ;;
    "while sending to a file")
      tmux_keys t
      tmux_wait_for " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S"
      tmux_keys w
      tmux_wait_for " Filename to send to:"
      tmux_keys -l "$sent"
      tmux_wait_for " Filename to send to: $sent"
      output_stopped stop
      tmux_keys Enter
      local tries
      for ((tries = 0; tries < 250; tries++)); do
        [[ -e $sent ]] && break
        sleep 0.02
      done
      [[ -e $sent ]] || fail "$sent was never created"
      ;;
    "while the sending waits for room")
      tmux_keys t
      tmux_wait_for " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S"
      tmux_keys w
      tmux_wait_for " Filename to send to:"
      tmux_keys -l "$fifo"
      tmux_wait_for " Filename to send to: $fifo"
      tmux_keys Enter
      tmux_wait_for " File already exists, Overwrite? (Y/N) Y"
      tmux_keys y
      "$flow" "$fifo" filled || fail "the sending never filled the FIFO"
      ;;
    *) fail "no such place: $1" ;;
  esac
}

# The shell ignores the keyboard's signals itself (it stays to report), and
# no core file is written for the signals that would dump one.
run_case() {
  local place=$1 signal=$2 how=$3 status=$4
  local name="SIG$signal ($how) $place" program=$book
  rm -f "$work/before" "$work/after" "$sent"
  if [[ $place == "while the sending waits for room" ]]; then
    program=$long
    rm -f "$fifo"
    mkfifo "$fifo"
    exec 3<>"$fifo"
  fi
  tmux_start "ulimit -c 0; trap : INT QUIT; stty -g >'$work/before';" \
    "ASAN_OPTIONS='$sanitizer_options' '$program';" \
    "echo \"EXIT=\$?\"; stty -g >'$work/after'; echo DONE; exec sleep 3600"
  tmux_wait_for "<Q>uit"
  go_to "$place"
  if [[ $how == key:* ]]; then
    tmux_keys "${how#key:}"
  else
    local pid
    pid=$(pgrep -P "$(tmux_var '#{pane_pid}')" -x "${program##*/}") ||
      fail "$name: the book program is not running"
    kill -s "$signal" "$pid"
  fi
  [[ $place == "during a whole-book search" || $place == "while sending to a file" ]] &&
    output_stopped start
  expect_ended "$name" "$status"
  tmux_wait_for DONE
  [[ $(cat "$work/after") == "$(cat "$work/before")" ]] ||
    fail "$name: the terminal modes are not given back: before $(cat "$work/before"), after $(cat "$work/after")"
  # The quit path goes out through the command, which deletes the cut-off
  # file (never a FIFO); a fault ends the program where it stands.
  if [[ ! " SEGV BUS FPE ILL ABRT SYS TRAP " =~ " $signal " ]]; then
    if [[ $place == "while sending to a file" ]]; then
      [[ ! -e $sent ]] || fail "$name: the file cut off by the signal is still there"
    elif [[ $place == "while the sending waits for room" ]]; then
      [[ -p $fifo ]] || fail "$name: the FIFO the sending was cut off in is no longer there"
    fi
  fi
  [[ $place == "while the sending waits for room" ]] && exec 3<&-
  return 0
}

for place in "in the key loop" "at the find prompt" "during a whole-book search" "while sending to a file"; do
  for entry in "${cases[@]}"; do
    read -r signal how status <<<"$entry"
    run_case "$place" "$signal" "$how" "$status"
  done
done
# A write that waits for room ends at a signal that asks the run to end.
for entry in "INT key:C-c 0" "TERM kill 143" "HUP kill 129" "QUIT kill 131" "USR1 kill 138" \
  "SEGV kill 139"; do
  read -r signal how status <<<"$entry"
  run_case "while the sending waits for room" "$signal" "$how" "$status"
done

echo "PASS: every ending signal gives the terminal back, with the signal's status"
