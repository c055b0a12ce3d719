#!/usr/bin/env bash
# Execute links in a book program on a real terminal (tmux, 80x25): choosing
# the second of three links, the program's output with its arguments as
# written (split at blanks, double quotes grouping), the pause, the same
# page again (the swap file without a name meanwhile); a program that
# crashes; one that spoils the swap file (254);
# a missing program; a link with -P
# that comes back at once; SIGTERM, SIGHUP and SIGINT to the viewer while a
# program runs (the terminal's modes as before, the exit status); a resize
# while a program runs or during the pause (no processor time used, the
# viewer drawn at the new size after); Ctrl+C, Ctrl+Z and fg; no swap file
# left behind.
# Usage: launch_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: launch_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

book=$work/launchbook
"$makebook" build "$here/books/launch_e2e.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"

# The programs the links name, on PATH in lower case; the swap directory.
mkdir -p "$work/bin" "$work/run"
cat >"$work/bin/first" <<'SCRIPT'
#!/bin/sh
echo "first ran" >>"$MARKS"
SCRIPT
cat >"$work/bin/second" <<'SCRIPT'
#!/bin/sh
printf 'second got:'
printf ' [%s]' "$@"
echo
echo "swap: $(ls -A "$XDG_RUNTIME_DIR")"
SCRIPT
cat >"$work/bin/reader" <<'SCRIPT'
#!/bin/sh
echo $PPID >"$MARKS.pid"
stty -echo -icanon min 1
echo "reading"
read -r line
echo "read: $line"
SCRIPT
cat >"$work/bin/crash" <<'SCRIPT'
#!/bin/sh
echo "crashing"
kill -SEGV $$
SCRIPT
# The swap file has no name by now: it is cut short through the viewer's
# descriptor of it.
cat >"$work/bin/spoil" <<'SCRIPT'
#!/bin/sh
for f in /proc/$PPID/fd/*; do
  case $(readlink "$f") in *qnswap*) : >"$f" ;; esac
done
SCRIPT
chmod +x "$work/bin/first" "$work/bin/second" "$work/bin/reader" "$work/bin/crash" \
  "$work/bin/spoil"
marks=$work/marks

# The status line for a last line and a percentage.
status() {
  printf ' L:%5s%4s%% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint, <T>o file, <Q>uit' "$1" "$2"
}

# A text centred in 80 columns, as the pane shows it.
centred() {
  printf '%*s%s' $(((80 - ${#1}) / 2)) '' "$1"
}

start "cd '$work' && MARKS='$marks' XDG_RUNTIME_DIR='$work/run' PATH='$work/bin':\$PATH '$book'"
wait_row 2 "Some text before the links."

# --- Two links: the second chosen --------------------------------------------
tmux_keys x
wait_row 25 " Select program to execute with arrow keys, Press Enter or X to execute, or Esc"
tmux_keys Down Enter
wait_row 1 "Executing SECOND"
wait_row 2 "second got: [one] [two words] [Three]"
wait_row 3 'swap:'  # the swap file's name goes as soon as it is open
wait_row 24 "$(centred "Press any key to return to text viewer")"
[[ $(tmux_var '#{alternate_on}') == 0 ]] || fail "the program did not get the normal screen"
tmux_keys Space
wait_row 2 "Some text before the links."
wait_row 3 "Press X to run the first program"
wait_row 25 "$(status 23 33)"
[[ -z $(ls -A "$work/run") ]] || fail "a swap file was left behind: $(ls -A "$work/run")"
[[ ! -e $marks ]] || fail "the first program ran too"

# --- A program that crashes: the viewer comes back as after any other --------
tmux_keys x Down Down Enter
wait_row 1 "Executing CRASH"
wait_row 2 "crashing"
wait_row 24 "$(centred "Press any key to return to text viewer")"
tmux_keys Space
wait_row 5 "Press X to run a program that crashes"
wait_row 25 "$(status 23 33)"
[[ -z $(ls -A "$work/run") ]] || fail "a swap file was left behind: $(ls -A "$work/run")"

# --- A missing program ---------------------------------------------------------
tmux_keys NPage
wait_row 3 "A link to a program that is not there"
tmux_keys x
wait_row 10 "$(centred "MISSING not found.  Press any key.")"
tmux_keys Space
wait_row 3 "A link to a program that is not there"
wait_row 25 "$(status 45 64)"

# --- -P: back at once ------------------------------------------------------------
tmux_keys NPage
wait_row 4 "A link that comes back at once"
tmux_keys x
for _ in $(seq 250); do [[ -s $marks ]] && break; sleep 0.02; done
[[ $(cat "$marks" 2>/dev/null) == "first ran" ]] || fail "the -P link did not run its program"
wait_row 4 "A link that comes back at once"
wait_row 25 "$(status 67 96)"
[[ -z $(ls -A "$work/run") ]] || fail "a swap file was left behind: $(ls -A "$work/run")"

tmux_keys q
expect_ended "q"

# Starts the book program in a shell that notes the terminal's modes before
# and after it.
start_noting_modes() {
  rm -f "$marks.pid" "$work/stty.before" "$work/stty.after"
  tmux_start "cd '$work' && stty -g >stty.before; MARKS='$marks' XDG_RUNTIME_DIR='$work/run' \
PATH='$work/bin':\$PATH '$book'; echo \"EXIT=\$?\"; stty -g >stty.after; exec sleep 3600"
  wait_row 2 "Some text before the links."
}

# After the program has ended: the terminal's modes as before, no swap file.
expect_modes_kept() {
  for _ in $(seq 250); do [[ -s $work/stty.after ]] && break; sleep 0.02; done
  [[ $(cat "$work/stty.after") == "$(cat "$work/stty.before")" ]] ||
    fail "after $1 the terminal's modes differ: $(cat "$work/stty.before") / $(cat "$work/stty.after")"
  [[ -z $(ls -A "$work/run") ]] || fail "a swap file was left behind: $(ls -A "$work/run")"
}

# --- A swap file cut short while the program runs: the state cannot come
# back, and the viewer ends with 254 and the terminal given back -------------
start_noting_modes
tmux_keys x Down Down Down Enter
expect_ended "a spoilt swap file" 254
expect_modes_kept "a spoilt swap file"

# --- A signal to the viewer while the program runs: SIGTERM, SIGHUP and the
# other ending signals (SIGUSR1, SIGALRM) end both, with the terminal's modes
# as they were before the viewer started and the signal's status; SIGINT is
# left to the program, as a shell leaves it ----------------------------------
for case in TERM:143 HUP:129 USR1:138 ALRM:142 INT:0; do
  signal=${case%:*} want=${case#*:}
  start_noting_modes
  tmux_keys End
  wait_row 23 "A link to a program that reads a line"
  tmux_keys x
  wait_row 2 "reading"
  for _ in $(seq 250); do [[ -s $marks.pid ]] && break; sleep 0.02; done
  kill -"$signal" "$(cat "$marks.pid")"
  if [[ $signal == INT ]]; then
    sleep 0.2
    tmux_keys "hello" Enter
    tmux_wait_for "read: hello"
    wait_row 24 "$(centred "Press any key to return to text viewer")"
    tmux_keys Space
    wait_row 23 "A link to a program that reads a line"
    tmux_keys q
  fi
  expect_ended "SIG$signal while a program runs" "$want"
  expect_modes_kept "SIG$signal"
  [[ $signal == INT || $(tmux_row 3) != "read: "* ]] || fail "the program went on after SIG$signal"
done

# --- A resize to 80x30 while the program runs, or during the pause: the
# viewer goes on waiting without using processor time (a wait that no longer
# blocks would use most of the second) and comes back drawn at the new size
# (the pause after a resize on its next-to-last row) -------------------------
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for stage in program pause; do
  rm -f "$marks.pid"
  start "cd '$work' && MARKS='$marks' XDG_RUNTIME_DIR='$work/run' PATH='$work/bin':\$PATH '$book'"
  wait_row 2 "Some text before the links."
  tmux_keys End
  wait_row 23 "A link to a program that reads a line"
  tmux_keys x
  wait_row 2 "reading"
  for _ in $(seq 250); do [[ -s $marks.pid ]] && break; sleep 0.02; done
  viewer_pid=$(cat "$marks.pid")
  if [[ $stage == pause ]]; then
    tmux_keys "hello" Enter
    wait_row 24 "$(centred "Press any key to return to text viewer")"
  fi
  tmux_cmd resize-window -t "$tmux_target" -x 80 -y 30
  tmux_wait_var '#{pane_height}' 30
  sleep 0.2
  before=$(ticks "$viewer_pid")
  sleep 1
  after=$(ticks "$viewer_pid")
  ((after - before <= 5)) ||
    fail "after a resize during the $stage the viewer used $((after - before)) clock ticks in one second"
  if [[ $stage == program ]]; then
    tmux_keys "hello" Enter
    wait_row 29 "$(centred "Press any key to return to text viewer")"
  fi
  tmux_keys Space
  wait_row 23 "A link to a program that reads a line"
  wait_row 30 "$(status 70 100)"
  tmux_keys q
  expect_ended "q after a resize during the $stage"
done

# --- With standard input redirected the keys come from the terminal: the
# pause waits for one there -------------------------------------------------------
tmux_start "cd '$work' && MARKS='$marks' XDG_RUNTIME_DIR='$work/run' PATH='$work/bin':\$PATH \
'$book' </dev/null; echo \"EXIT=\$?\"; exec sleep 3600"
wait_row 2 "Some text before the links."
tmux_keys x Down Enter
wait_row 24 "$(centred "Press any key to return to text viewer")"
sleep 0.3
wait_row 24 "$(centred "Press any key to return to text viewer")"
tmux_keys Space
wait_row 3 "Press X to run the first program"
tmux_keys q
expect_ended "q with standard input redirected"

# --- In an interactive shell: Ctrl+C and Ctrl+\ are the program's and the
# viewer goes on; Ctrl+Z stops the program and the viewer, fg brings both
# back ----------------------------------------------------------------------------
tmux_start "PS1='$ ' exec bash --norc --noprofile -i"
tmux_wait_for '$'
tmux_keys "cd '$work' && MARKS='$marks' XDG_RUNTIME_DIR='$work/run' PATH='$work/bin':\$PATH '$book'" Enter
wait_row 2 "Some text before the links."
tmux_keys End
wait_row 23 "A link to a program that reads a line"
tmux_keys x
wait_row 2 "reading"
tmux_keys C-c
wait_row 24 "$(centred "Press any key to return to text viewer")"
tmux_keys Space
wait_row 23 "A link to a program that reads a line"
wait_row 25 "$(status 70 100)"

tmux_keys x
wait_row 2 "reading"
tmux_keys 'C-\'
wait_row 24 "$(centred "Press any key to return to text viewer")"
tmux_keys Space
wait_row 23 "A link to a program that reads a line"

tmux_keys x
wait_row 2 "reading"
tmux_keys C-z
tmux_wait_for "Stopped"
tmux_keys fg Enter
tmux_keys "hello" Enter
tmux_wait_for "read: hello"
wait_row 24 "$(centred "Press any key to return to text viewer")"
tmux_keys Space
wait_row 23 "A link to a program that reads a line"
tmux_keys q
tmux_wait_var '#{alternate_on}' 0
tmux_keys 'echo "EXIT=$?"' Enter
tmux_wait_for "EXIT=0"
[[ -z $(ls -A "$work/run") ]] || fail "a swap file was left behind: $(ls -A "$work/run")"
echo "launch e2e: ok"
