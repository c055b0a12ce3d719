#!/usr/bin/env bash
# A program started by a link runs as a shell runs a foreground job (tmux,
# 80x25): in a process group of its own that has the terminal, which comes
# back to the viewer when it ends; an ending signal to the viewer ends what
# the program started too; a viewer killed outright takes the program with
# it and leaves no swap file; Ctrl+Z and fg while the program runs give it
# back its own terminal modes, and at the pause after it the pause's single
# keys and its line; mouse reporting and bracketed paste that the program
# leaves on are off again once the viewer has the terminal back, and after
# an end while the program runs.
# Usage: launch_jobs_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: launch_jobs_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

mkdir -p "$work/bin" "$work/run"
marks=$work/marks

# A book program whose only link starts the program of that name.
make_book() {
  printf '.title Jobs\n.section Only\nSome text.\n[X:%s]Press X\n' "$1" >"$work/$1.book"
  "$makebook" build "$work/$1.book" -o "$work/$1-book" --viewer "$viewer" >/dev/null ||
    fail "makebook build of the $1 book failed"
}

# A program on PATH, with the book that starts it.
program() {
  printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
  make_book "$1"
}

program family 'sleep 600 &
echo $! >"$MARKS.child"
cut -d" " -f5,8 /proc/$$/stat >"$MARKS.group"
echo "$$ $PPID" >"$MARKS.pid"
echo reading
read -r line'
program lasting 'echo "$$ $PPID" >"$MARKS.pid"
echo "swap: $(ls -A "$XDG_RUNTIME_DIR")"
echo reading
read -r line'
program quick 'echo "quick ran"'
program private 'stty -echo -icanon min 1
echo reading
read -r line
echo "read: $line"'
on_modes='printf "\033[?1000h\033[?1002h\033[?1003h\033[?1006h\033[?2004h"'
program mouse "$on_modes
echo \"mouse on\""
program mousereader "$on_modes
echo \"\$\$ \$PPID\" >\"\$MARKS.pid\"
echo reading
read -r line"

environment="MARKS='$marks' XDG_RUNTIME_DIR='$work/run' PATH='$work/bin':\$PATH"

# A text centred in 80 columns, as the pane shows it.
centred() {
  printf '%*s%s' $(((80 - ${#1}) / 2)) '' "$1"
}
pause_line=$(centred "Press any key to return to text viewer")

# Runs a book program through sh, then reports its exit status; then the
# command given (a shell that waits, unless told).
start_book() {
  rm -f "$marks".*
  tmux_start "cd '$work' && $environment '$work/$1-book'; echo \"EXIT=\$?\"; exec ${2:-sleep 3600}"
  wait_row 2 "Some text."
}

# The program's and the viewer's process numbers, once the program runs.
read_pids() {
  for _ in $(seq 250); do [[ -s $marks.pid ]] && break; sleep 0.02; done
  read -r program_pid viewer_pid <"$marks.pid" || fail "the program never wrote its process number"
}

# Whether a process is there and not yet ended (a zombie has ended).
running() {
  [[ -r /proc/$1/stat ]] && [[ $(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) != Z ]]
}

# Waits until a process has ended.
expect_gone() {
  for _ in $(seq 250); do running "$1" || return 0; sleep 0.02; done
  fail "$2 (process $1) is still running"
}

# The terminal's foreground process group, as a process on it sees it.
foreground_group() {
  cut -d' ' -f8 "/proc/$1/stat"
}

# --- The program's own group has the terminal; SIGTERM to the viewer ends
# the program and what it started ---------------------------------------------
start_book family
tmux_keys x
wait_row 2 "reading"
read_pids
read -r group terminal_group <"$marks.group"
[[ $group == "$program_pid" ]] || fail "the program runs in group $group, not in one of its own"
[[ $terminal_group == "$program_pid" ]] ||
  fail "the terminal's foreground group is $terminal_group, not the program's $program_pid"
child=$(cat "$marks.child")
kill -TERM "$viewer_pid"
expect_ended "SIGTERM while the program runs" 143
expect_gone "$program_pid" "the program"
expect_gone "$child" "the program's own child, after SIGTERM to the viewer,"

# --- The terminal comes back to the viewer when the program ends ---------------
start_book quick
tmux_keys x
wait_row 2 "quick ran"
wait_row 24 "$pause_line"
viewer_pid=$(pgrep -P "$(tmux_var '#{pane_pid}')" -x quick-book) || fail "the viewer is not running"
[[ $(foreground_group "$viewer_pid") == "$(cut -d' ' -f5 "/proc/$viewer_pid/stat")" ]] ||
  fail "at the pause the terminal's foreground group is not the viewer's"
tmux_keys Space
wait_row 2 "Some text."
tmux_keys q
expect_ended "q"

# --- SIGKILL to the viewer: the program ends, and the swap file, which had
# no name while the program ran, is not on the disk ---------------------------
start_book lasting
tmux_keys x
wait_row 2 "swap:"
read_pids
kill -KILL "$viewer_pid"
tmux_wait_for "EXIT=137"
expect_gone "$program_pid" "the program, after SIGKILL to the viewer,"
[[ -z $(ls -A "$work/run") ]] || fail "a swap file was left behind: $(ls -A "$work/run")"

# --- Ctrl+Z and fg in an interactive shell ------------------------------------
tmux_start "PS1='$ ' exec bash --norc --noprofile -i"
tmux_wait_for '$'
rm -f "$marks".*
# While the program runs: after fg it has its own modes again (no echo).
tmux_keys "cd '$work' && $environment '$work/private-book'" Enter
wait_row 2 "Some text."
tmux_keys x
wait_row 2 "reading"
tmux_keys C-z
tmux_wait_for "Stopped"
tmux_keys fg Enter
sleep 0.3
tmux_keys "hello" Enter
tmux_wait_for "read: hello"
tmux_screen | grep -qx "hello" && fail "after fg the program's terminal modes were not given back (its input echoes)"
wait_row 24 "$pause_line"
# At the pause: after fg the pause's line is there again and one key ends it.
tmux_keys C-z
tmux_wait_for "Stopped"
tmux_keys fg Enter
wait_row 24 "$pause_line"
sleep 0.3
tmux_keys a
wait_row 2 "Some text."
tmux_keys q
tmux_wait_var '#{alternate_on}' 0
tmux_keys 'echo "EXIT=$?"' Enter
tmux_wait_for "EXIT=0"

# --- Mouse reporting and bracketed paste that the program leaves on ----------
# The pane's mouse flags: any mouse reporting (tmux keeps one of 1000, 1002
# and 1003, the last set), and the SGR form (1006).
expect_mouse() {
  local flags
  flags=$(tmux_var '#{mouse_any_flag}#{mouse_sgr_flag}')
  [[ $flags == "$1" ]] || fail "$2: the mouse flags (reporting, SGR form) are $flags, not $1"
}
# After the end, with cat -v reading: a paste arrives plain, not bracketed.
expect_plain_paste() {
  tmux_cmd set-buffer -b e2e "pasted"
  tmux_cmd paste-buffer -p -b e2e -t "$tmux_target"
  tmux_keys Enter
  tmux_wait_for "pasted"
  tmux_screen | grep -q '200~' && fail "$1: bracketed paste (2004) is still on: $(tmux_screen | grep pasted)"
  return 0
}

start_book mouse "cat -v"
tmux_keys x
wait_row 2 "mouse on"
wait_row 24 "$pause_line"
expect_mouse 11 "while the program's output stands"
tmux_keys Space
wait_row 2 "Some text."
expect_mouse 00 "back in the viewer"
tmux_keys q
tmux_wait_for "EXIT=0"
expect_mouse 00 "after the viewer"
expect_plain_paste "after the viewer"

# The viewer ends while the program runs.
start_book mousereader "cat -v"
tmux_keys x
wait_row 2 "reading"
read_pids
expect_mouse 11 "while the program runs"
kill -TERM "$viewer_pid"
tmux_wait_for "EXIT=143"
expect_mouse 00 "after SIGTERM while the program ran"
expect_plain_paste "after SIGTERM while the program ran"

echo "launch jobs e2e: ok"
