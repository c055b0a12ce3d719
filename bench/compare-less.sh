#!/usr/bin/env bash
# The viewer beside the pagers a reader knows (less, and most and w3m where
# they are installed), side by side on the same texts, in tmux at 80x25,
# each key sent once the program has settled; every program runs with
# LC_ALL=C.UTF-8 and the terminal types of BENCH_TERMS (default
# "tmux-256color xterm-256color": without bce and rep, and with both).
#
# The books (the pagers read the same lines as a text file):
#   reading  lines of pseudo-random words, as many as fit in a book
#   small    its first 100 lines
#   maximum  16,800 short lines (as many as a book holds), "zebra" only in
#            the last one
#
# On each terminal type, the scripted reading of the reading book (50 PgDn,
# 50 Down, a search that finds nothing, 8 Home, quit):
#   instructions   valgrind --tool=callgrind, the whole run
#   bytes          what reaches the terminal (tmux pipe-pane), the whole run
#   Down bytes     the mean bytes of one Down after the first page
#   no-op bytes    the mean bytes of Home on the first page (Home 2 to 8)
# On the first terminal type:
#   start-up       instructions until the program first waits for a key with
#                  its first screen drawn, on each book: callgrind dumps its
#                  counts on entering read, poll, ppoll and select, and the
#                  dumps up to the one where the program waits are added up
#   a key          the same, for the dumps of one key: Home on the first
#                  page (a key that changes nothing) and one Down after a PgDn
#   search         a whole-book search of the maximum book that finds nothing,
#                  then one that finds the last line: instructions (as for a
#                  key) and CPU time, the time on the CPU that
#                  /proc/PID/schedstat counts across the Enter that starts
#                  it, the median of CPU_RUNS runs (default 7)
#   peak memory    /usr/bin/time -f %M over the scripted reading, the median
#                  of RUNS runs (default 9)
#   size on disk   the book program; a pager's program and the text file
# The ratios are the viewer's figure over each other program's.
#
# KEEP=1 keeps the work folder (the books, the per-key bytes, callgrind's
# files). RUNS=1 CPU_RUNS=1 for a quicker look; BENCH_PAGERS (default
# "most w3m") names the pagers beside less.
#
# Usage: bench/compare-less.sh [BUILD_DIR]   (default: build; any CMake build
#        with the viewer and makebook in it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-9}
cpu_runs=${CPU_RUNS:-7}
read -r -a terms <<<"${BENCH_TERMS:-tmux-256color xterm-256color}"
viewer=$build/viewer
makebook=$build/makebook
for tool in "$viewer" "$makebook"; do
  [[ -x $tool ]] || { echo "compare-less: $tool is not built" >&2; exit 2; }
done
for tool in tmux valgrind less /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-less: needs $tool" >&2; exit 2; }
done
programs=(viewer less)
for pager in ${BENCH_PAGERS-most w3m}; do
  if command -v "$pager" >/dev/null; then programs+=("$pager"); fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-less.XXXXXX")
mkdir -p "$work/home"
socket=$work/tmux.socket
tm() { tmux -f /dev/null -S "$socket" "$@"; }
trap 'tm kill-server 2>/dev/null || true; [[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT

# --- The books -----------------------------------------------------------------
# Lines of words drawn by a fixed pseudo-random sequence, of 20 to 75
# characters, now and then a blank line; no two pages alike.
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
# As many short lines as a book holds, of words the text compression keeps
# in a byte or two; only the last line holds "zebra".
short_lines() {
  awk 'BEGIN {
    split("other time|the thing|come to|other thing|the time|the thing", line, "|")
    for (i = 0; i < 16799; i++) print line[i % 6 + 1]
    print "zebra at the end"
  }'
}
book_source() {
  printf '.title The largest book\n.section The only section\n'
  cat
}
# make_book NAME: NAME.txt holds the text; NAME becomes its book program.
make_book() {
  book_source <"$work/$1.txt" >"$work/$1.book"
  "$makebook" build "$work/$1.book" -o "$work/$1" --viewer "$viewer" >/dev/null
}
# The most lines that still fit: makebook refuses a text that does not.
fits() { text_lines "$1" | book_source >"$work/try.book" && "$makebook" image "$work/try.book" -o "$work/try.img" >/dev/null 2>&1; }
low=100 high=20000
while ((high - low > 1)); do
  mid=$(((low + high) / 2))
  if fits "$mid"; then low=$mid; else high=$mid; fi
done
text_lines "$low" >"$work/reading.txt"
text_lines 100 >"$work/small.txt"
short_lines >"$work/maximum.txt"
for book in reading small maximum; do make_book "$book"; done

# --- Running a program in tmux -------------------------------------------------
# The keys of each program: the page down, one line down, the top, quit;
# the search is its prompt keys (SEARCH TEXT), then GO.
declare -A down_key=([viewer]=Down [less]=Down [most]=Down [w3m]=J)
declare -A home_key=([viewer]=Home [less]=Home [most]=T [w3m]=Home)
declare -A quit_key=([viewer]=q [less]=q [most]=q [w3m]=Q)
search_prompt() { if [[ $1 == viewer ]]; then echo "f $2 Enter"; else echo "/ $2"; fi; }

command_of() {
  local program=$1 book=$2
  case $program in
    viewer) echo "'$work/$book'" ;;
    w3m) echo "w3m -T text/plain '$work/$book.txt'" ;;
    *) echo "$program '$work/$book.txt'" ;;
  esac
}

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
# PAUSE (seconds) waits that long first: a message may stay for a while.
key() {
  local label=$1 before
  shift
  before=$(bytes_so_far)
  tm send-keys -t bench "$@"
  sleep "${PAUSE:-0}"
  settle
  echo "$label $(($(bytes_so_far) - before))" >>"$work/keys.log"
}

# start TERM PROGRAM BOOK WRAPPER...: the program on its first screen.
start() {
  local term=$1 program=$2 book=$3
  shift 3
  rm -f "$work/pane.out" "$work/keys.log" "$work/go"
  tm kill-server 2>/dev/null || true
  tm -u start-server \; set-option -g default-terminal "$term" \; \
    set-option -g status off \; set-option -g remain-on-exit on \; \
    new-session -d -s bench -x 80 -y 25 \
    "while [ ! -e '$work/go' ]; do sleep 0.02; done; LC_ALL=C.UTF-8 LESS= LESSHISTFILE=- HOME='$work/home' exec $* $(command_of "$program" "$book")"
  tm pipe-pane -t bench -o "cat >>'$work/pane.out'"
  touch "$work/go"
  sleep 0.2
  settle
}

finish() {
  key Quit "${quit_key[$1]}"
  while [[ $(tm display-message -p -t bench '#{pane_dead}') != 1 ]]; do sleep 0.05; done
  sleep 0.2
}

# read_once TERM PROGRAM WRAPPER...: the whole reading; leaves pane.out and keys.log.
read_once() {
  local term=$1 program=$2
  shift 2
  start "$term" "$program" reading "$@"
  for ((i = 0; i < 50; i++)); do key PgDn NPage; done
  for ((i = 0; i < 50; i++)); do key Down "${down_key[$program]}"; done
  # shellcheck disable=SC2046
  key Find $(search_prompt "$program" qzxq)
  PAUSE=2 key Find Enter
  for ((i = 0; i < 8; i++)); do key "Home$i" "${home_key[$program]}"; done
  finish "$program"
}

# --- Counting ------------------------------------------------------------------
callgrind() {
  echo valgrind --tool=callgrind -q --dump-before=read --dump-before=poll --dump-before=ppoll \
    --dump-before=select "--callgrind-out-file='$work/cg/part'"
}
dumps() { find "$work/cg" -name 'part.*' | wc -l; }
# The instructions of dumps FROM+1 to TO.
dumped() {
  local from=$1 to=$2 n sum=0 count
  for ((n = from + 1; n <= to; n++)); do
    count=$(awk '/^summary:/ { print $2; exit }' "$work/cg/part.$n")
    sum=$((sum + count))
  done
  echo "$sum"
}
fresh_dumps() { rm -rf "$work/cg" && mkdir -p "$work/cg"; }
cpu_ns() { awk '{ print $1 }' "/proc/$(program_pid)/schedstat"; }
mean_of() { awk -v want="$1" '$1 ~ want { n++; s += $2 } END { printf "%.0f", n ? s / n : 0 }' "$work/keys.log"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A bytes down noop instructions memory startup key_cost search_instructions search_cpu size

measure_reading() {
  local term=$1 program=$2 count
  count=$([[ $term == "${terms[0]}" ]] && echo "$runs" || echo 1)
  for ((run = 1; run <= count; run++)); do
    read_once "$term" "$program" /usr/bin/time -f %M -o "'$work/mem.$program.$run'"
    if ((run == 1)); then
      cp "$work/keys.log" "$work/keys.$term.$program.log"
      bytes[$term.$program]=$(stat -c %s "$work/pane.out")
      down[$term.$program]=$(mean_of '^Down$')
      noop[$term.$program]=$(mean_of '^Home[1-7]$')
    fi
  done
  if [[ $term == "${terms[0]}" ]]; then memory[$program]=$(cat "$work"/mem."$program".* | median); fi
  read_once "$term" "$program" valgrind --tool=callgrind -q "--callgrind-out-file='$work/callgrind.$term.$program'"
  instructions[$term.$program]=$(awk '/^(summary|totals):/ { print $2; exit }' "$work/callgrind.$term.$program")
}

measure_startup() {
  local term=$1 program=$2 book=$3
  fresh_dumps
  start "$term" "$program" "$book" "$(callgrind)"
  startup[$program.$book]=$(dumped 0 "$(dumps)")
  finish "$program"
}

# One key's dumps: key_cost[PROGRAM.LABEL].
cost_of_key() {
  local program=$1 label=$2 before
  shift 2
  before=$(dumps)
  key "$label" "$@"
  key_cost[$program.$label]=$(dumped "$before" "$(dumps)")
}

measure_keys() {
  local term=$1 program=$2
  fresh_dumps
  start "$term" "$program" reading "$(callgrind)"
  cost_of_key "$program" noop "${home_key[$program]}"
  key PgDn NPage
  cost_of_key "$program" down "${down_key[$program]}"
  finish "$program"
}

# search PROGRAM TEXT LABEL: one search, from its prompt; the instructions
# when callgrind runs, else the CPU time, into CPU.LABEL.
search() {
  local program=$1 text=$2 label=$3 before
  # shellcheck disable=SC2046
  key Prompt $(search_prompt "$program" "$text")
  if [[ -d $work/cg ]]; then
    before=$(dumps)
    PAUSE=2 key "$label" Enter
    search_instructions[$program.$label]=$(dumped "$before" "$(dumps)")
  else
    before=$(cpu_ns)
    PAUSE=2 key "$label" Enter
    echo $(($(cpu_ns) - before)) >>"$work/cpu.$program.$label"
  fi
}

measure_search() {
  local term=$1 program=$2
  rm -f "$work/cpu.$program".*
  fresh_dumps
  start "$term" "$program" maximum "$(callgrind)"
  search "$program" qzxq miss
  search "$program" zebra hit
  finish "$program"
  rm -rf "$work/cg"
  for ((run = 1; run <= cpu_runs; run++)); do
    start "$term" "$program" maximum
    search "$program" qzxq miss
    search "$program" zebra hit
    finish "$program"
  done
  for label in miss hit; do
    search_cpu[$program.$label]=$(median <"$work/cpu.$program.$label")
  done
}

for program in "${programs[@]}"; do
  for term in "${terms[@]}"; do measure_reading "$term" "$program"; done
  for book in small reading maximum; do measure_startup "${terms[0]}" "$program" "$book"; done
  measure_keys "${terms[0]}" "$program"
  measure_search "${terms[0]}" "$program"
  if [[ $program == viewer ]]; then
    size[$program]=$(stat -c %s "$work/reading")
  else
    size[$program]=$(($(stat -c %s "$(command -v "$program")") + $(stat -c %s "$work/reading.txt")))
  fi
done

# --- The table -----------------------------------------------------------------
others=("${programs[@]:1}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
scaled() { awk -v a="$1" -v d="$2" -v f="$3" 'BEGIN { printf f, a / d }'; }
# row NAME FORMAT DIVISOR UNIT VALUES-ARRAY KEY-PREFIX KEY-SUFFIX
row() {
  local name=$1 format=$2 divisor=$3 unit=$4 array=$5 prefix=$6 suffix=$7 line program
  local -n values=$array
  line="| $name |"
  for program in "${programs[@]}"; do
    line+=" $(scaled "${values[$prefix$program$suffix]}" "$divisor" "$format")$unit |"
  done
  for program in "${others[@]}"; do
    line+=" $(ratio "${values[${prefix}viewer$suffix]}" "${values[$prefix$program$suffix]}") |"
  done
  echo "$line"
}
header() {
  local line="| |" rule="|---|" program
  for program in "${programs[@]}"; do line+=" $program |"; rule+="---|"; done
  for program in "${others[@]}"; do line+=" viewer/$program |"; rule+="---|"; done
  echo "$line"
  echo "$rule"
}

echo "Books: reading $(wc -l <"$work/reading.txt") lines ($(stat -c %s "$work/reading.txt") bytes of text)," \
  "small 100, maximum $(wc -l <"$work/maximum.txt"); 80x25, LC_ALL=C.UTF-8."
for term in "${terms[@]}"; do
  echo
  echo "Scripted reading, TERM=$term:"
  echo
  header
  row "instructions" "%.1f" 1e6 " M" instructions "$term." ""
  row "bytes to the terminal" "%.1f" 1e3 " KB" bytes "$term." ""
  row "bytes of one Down after the first page" "%.0f" 1 "" down "$term." ""
  row "bytes of a key that changes nothing (Home on the first page)" "%.0f" 1 "" noop "$term." ""
done
echo
echo "TERM=${terms[0]}:"
echo
header
for book in small reading maximum; do
  row "start-up to the first screen, $book book (instructions)" "%.2f" 1e6 " M" startup "" ".$book"
done
row "whole-book search that finds nothing, maximum book (instructions)" "%.2f" 1e6 " M" search_instructions "" ".miss"
row "the same, CPU time (median of $cpu_runs)" "%.2f" 1e6 " ms" search_cpu "" ".miss"
row "search that finds the last line (instructions)" "%.2f" 1e6 " M" search_instructions "" ".hit"
row "the same, CPU time (median of $cpu_runs)" "%.2f" 1e6 " ms" search_cpu "" ".hit"
row "one Down after a PgDn (instructions)" "%.1f" 1e3 " k" key_cost "" ".down"
row "a key that changes nothing (instructions)" "%.1f" 1e3 " k" key_cost "" ".noop"
row "peak resident memory of the reading (median of $runs)" "%.0f" 1 " KB" memory "" ""
row "on disk: the book program, or the program and the text" "%.0f" 1 " B" size "" ""
