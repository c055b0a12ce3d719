#!/usr/bin/env bash
# The viewer and less side by side on one reading of the same text: a book of
# the greatest size (its text fills the book), then 50 PgDn, 50 Down, a search
# that finds nothing, 8 Home and quit, each key sent once the program has
# settled. Both run in tmux, 80x25, with the terminal type BENCH_TERM
# (default tmux-256color: no bce, no rep; xterm-256color has both, and tmux
# acts on both).
#
#   instructions       valgrind --tool=callgrind, the whole run
#   bytes              what reaches the terminal (tmux pipe-pane), the whole run
#   peak memory        /usr/bin/time -f %M, the median of RUNS runs (default 5)
#   Down               the mean bytes of one Down after the first page
#   no-op key          the mean bytes of Home on the first page (Home 2 to 8)
#
# KEEP=1 keeps the work folder (the book, the per-key bytes, callgrind's files).
#
# Usage: bench/compare-less.sh [BUILD_DIR]   (default: build, made by scripts/guide
#        or any CMake build with the viewer and makebook in it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-5}
term=${BENCH_TERM:-tmux-256color}
viewer=$build/viewer
makebook=$build/makebook
for tool in "$viewer" "$makebook"; do
  [[ -x $tool ]] || { echo "compare-less: $tool is not built" >&2; exit 2; }
done
for tool in tmux valgrind less /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-less: needs $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-less.XXXXXX")
socket=$work/tmux.socket
tm() { tmux -f /dev/null -S "$socket" "$@"; }
trap 'tm kill-server 2>/dev/null || true; [[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT

# --- The text: lines of words drawn by a fixed pseudo-random sequence, of
# 20 to 75 characters, now and then a blank line; no two pages alike.
text_lines() {
  awk -v n="$1" 'BEGIN {
    k = split("the a book reader moves through text with arrow keys and pages every line " \
      "is kept in few bytes found again at once there are many ways to come end of long " \
      "story information that you need searching whole nothing this has meaning it was " \
      "written be measured short chapter section menu screen terminal", word, " ")
    x = 12345
    for (i = 0; i < n; i++) {
      x = (x * 16807) % 2147483647
      if (x % 9 == 0) { print ""; continue }
      want = 20 + x % 56
      line = ""
      while (length(line) < want) {
        x = (x * 16807) % 2147483647
        line = line (line == "" ? "" : " ") word[x % k + 1]
      }
      print substr(line, 1, 75)
    }
  }'
}
book_source() {
  printf '.title The largest book\n.section The only section\n'
  text_lines "$1"
}
# The most lines that still fit: makebook refuses a text that does not.
fits() { book_source "$1" >"$work/try.book" && "$makebook" image "$work/try.book" -o "$work/try.img" >/dev/null 2>&1; }
low=100 high=20000
while ((high - low > 1)); do
  mid=$(((low + high) / 2))
  if fits "$mid"; then low=$mid; else high=$mid; fi
done
lines=$low
book_source "$lines" >"$work/book.book"
text_lines "$lines" >"$work/book.txt"
"$makebook" build "$work/book.book" -o "$work/book" --viewer "$viewer" >/dev/null

# --- One reading ---------------------------------------------------------------
# The program in the pane, or the one program its wrapper started.
program_pid() {
  local pane child
  pane=$(tm display-message -p -t bench '#{pane_pid}')
  child=$(pgrep -P "$pane" | head -n 1 || true)
  echo "${child:-$pane}"
}

bytes_so_far() { stat -c %s "$work/pane.out" 2>/dev/null || echo 0; }

# Until the program sleeps waiting for input and the terminal has had nothing
# new for a moment.
settle() {
  local pid last=-1 same=0 now state
  pid=$(program_pid)
  while ((same < 4)); do
    sleep 0.03
    now=$(bytes_so_far)
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
    [[ $state == gone || $state == Z || $state == X ]] && return 0
    if [[ $now == "$last" && $state == S ]]; then same=$((same + 1)); else same=0; fi
    last=$now
  done
}

# key LABEL TMUX-KEYS...: sends the keys, waits, and logs the bytes they brought.
# PAUSE (seconds) waits that long first: the viewer shows a miss for a while.
key() {
  local label=$1 before
  shift
  before=$(bytes_so_far)
  tm send-keys -t bench "$@"
  sleep "${PAUSE:-0}"
  settle
  echo "$label $(($(bytes_so_far) - before))" >>"$work/keys.log"
}

# read_once PROGRAM WRAPPER...: the whole reading; leaves pane.out and keys.log.
read_once() {
  local program=$1
  shift
  local command
  if [[ $program == viewer ]]; then command="'$work/book'"; else command="less '$work/book.txt'"; fi
  rm -f "$work/pane.out" "$work/keys.log" "$work/go"
  tm kill-server 2>/dev/null || true
  tm -u start-server \; set-option -g default-terminal "$term" \; \
    set-option -g status off \; set-option -g remain-on-exit on \; \
    new-session -d -s bench -x 80 -y 25 \
    "while [ ! -e '$work/go' ]; do sleep 0.02; done; LESS= LESSHISTFILE=- exec $* $command"
  tm pipe-pane -t bench -o "cat >>'$work/pane.out'"
  touch "$work/go"
  sleep 0.2
  settle
  for ((i = 0; i < 50; i++)); do key PgDn NPage; done
  for ((i = 0; i < 50; i++)); do key Down Down; done
  if [[ $program == viewer ]]; then
    key Find f
    key Find q z x q
    key Find Enter
    PAUSE=2 key Find Enter
  else
    PAUSE=2 key Find / q z x q Enter
  fi
  for ((i = 0; i < 8; i++)); do key "Home$i" Home; done
  key Quit q
  while [[ $(tm display-message -p -t bench '#{pane_dead}') != 1 ]]; do sleep 0.05; done
  sleep 0.2
}

mean_of() { awk -v want="$1" '$1 ~ want { n++; s += $2 } END { printf "%.0f", n ? s / n : 0 }' "$work/keys.log"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {
  local program=$1
  for ((run = 1; run <= runs; run++)); do
    read_once "$program" /usr/bin/time -f %M -o "'$work/mem.$program.$run'"
    if ((run == 1)); then
      cp "$work/keys.log" "$work/keys.$program.log"
      bytes[$program]=$(stat -c %s "$work/pane.out")
      down[$program]=$(mean_of '^Down$')
      noop[$program]=$(mean_of '^Home[1-7]$')
    fi
  done
  memory[$program]=$(cat "$work"/mem."$program".* | median)
  read_once "$program" valgrind --tool=callgrind -q "--callgrind-out-file='$work/callgrind.$program'"
  instructions[$program]=$(awk '/^(summary|totals):/ { print $2; exit }' "$work/callgrind.$program")
}

declare -A bytes down noop memory instructions
measure viewer
measure less

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
mega() { awk -v a="$1" -v d="$2" 'BEGIN { printf "%.1f", a / d }'; }
echo "A book of $lines lines; TERM=$term, 80x25; memory: median of $runs runs."
echo
echo "| | viewer | less | viewer/less | goal |"
echo "|---|---|---|---|---|"
echo "| instructions | $(mega "${instructions[viewer]}" 1e6) M | $(mega "${instructions[less]}" 1e6) M | $(ratio "${instructions[viewer]}" "${instructions[less]}") | ≤ 0.5 |"
echo "| bytes to the terminal | $(mega "${bytes[viewer]}" 1e3) KB | $(mega "${bytes[less]}" 1e3) KB | $(ratio "${bytes[viewer]}" "${bytes[less]}") | ≤ 1.0 |"
echo "| peak resident memory | $(mega "${memory[viewer]}" 1e3) MB | $(mega "${memory[less]}" 1e3) MB | $(ratio "${memory[viewer]}" "${memory[less]}") | ≤ 1.1 |"
echo "| bytes of one Down after the first page | ${down[viewer]} | ${down[less]} | $(ratio "${down[viewer]}" "${down[less]}") | ≤ 150 bytes |"
echo "| bytes of a key that changes nothing (Home on the first page) | ${noop[viewer]} | ${noop[less]} | | 0 |"
