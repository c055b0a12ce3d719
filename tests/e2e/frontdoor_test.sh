#!/usr/bin/env bash
# What a first-time reader meets on a real terminal (tmux, xterm-256color):
# --help and --version under the program's own name, two parameters refused
# with the usage and exit status 2, a terminal type that will not do named on
# stderr with exit status 1, the size notice of too small a terminal until it
# is enlarged (also under the find prompt, which comes back), and an accented
# letter typed in UTF-8 at the find prompt.
# Usage: frontdoor_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: frontdoor_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

book=$work/rich
"$makebook" build "$here/books/frontdoor_e2e.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"

# --- --help and --version, under the name the program was started by ------------
for prog in "$viewer" "$book"; do
  name=$(basename "$prog")
  "$prog" --help >"$work/help" 2>"$work/err" || fail "$name --help did not exit 0"
  [[ $(head -1 "$work/help") == "usage: $name [COLOUR]" ]] ||
    fail "$name --help begins \"$(head -1 "$work/help")\""
  for part in "--version" "COLOUR" "Keys:" "Ctrl+C" "Environment:" "TERM" "NO_COLOR" \
    "COLORTERM" "BOOK_PALETTE"; do
    grep -qF -- "$part" "$work/help" || fail "$name --help does not mention $part"
  done
  [[ -s $work/err ]] && fail "$name --help wrote on stderr: $(cat "$work/err")"
  version=$("$prog" --version) || fail "$name --version did not exit 0"
  [[ $version =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version says \"$version\""
done
# More than the one parameter is refused, before anything else: the reason
# and the usage on stderr, nothing on stdout, exit status 2.
for params in "1 2" "--help 3" "3 --version"; do
  rc=0
  # shellcheck disable=SC2086 # the parameters are meant to be split
  "$book" $params >"$work/out" 2>"$work/err" || rc=$?
  ((rc == 2)) || fail "rich $params: the exit status is $rc, not 2"
  [[ -s $work/out ]] && fail "rich $params wrote on stdout: $(cat "$work/out")"
  [[ $(cat "$work/err") == $'rich: too many parameters\nusage: rich [COLOUR]\n       rich --help | --version' ]] ||
    fail "rich $params: stderr says \"$(cat "$work/err")\""
done

# --- A terminal type that will not do: one line on stderr, exit status 1 ----------
expect_refused() {
  local how=$1 env=$2 line=$3
  start "$env '$book' 2>'$work/err'"
  tmux_wait_for "EXIT="
  tmux_screen | grep -qx "EXIT=1" || fail "$how: the exit status is not 1"
  [[ $(cat "$work/err") == "$line" ]] || fail "$how: stderr says \"$(cat "$work/err")\""
}
expect_refused "TERM=foo" "TERM=foo" \
  "rich: TERM=foo is a terminal type that terminfo does not know; the book needs a known one, such as TERM=xterm-256color"
expect_refused "TERM=dumb" "TERM=dumb" \
  "rich: TERM=dumb cannot move the cursor; the book needs a terminal type with cursor addressing, such as TERM=xterm-256color"
expect_refused "no TERM" "env -u TERM" \
  "rich: TERM is not set; the book needs it to name the terminal type, such as TERM=xterm-256color"
# (A redirected input or output: piped_test.sh.)

# --- Too small a terminal: the notice, then the page once it is enlarged ---------
TMUX_COLUMNS=60 start "'$book'"
tmux_wait_for "has 60."
tmux_screen | grep -qF "This book needs a terminal of at least 80 columns; this one" ||
  fail "the size notice is not shown"
tmux_cmd resize-window -t "$tmux_target" -x 80 -y 25
wait_row 2 "  Line 1"
tmux_cmd resize-window -t "$tmux_target" -x 80 -y 10
tmux_wait_for "20 rows; this one has 10."
tmux_keys q
expect_ended "q at the size notice"

# --- Too small a terminal while a prompt waits: the notice, then the prompt ------
start "'$book'"
wait_row 2 "  Line 1"
tmux_keys f
tmux_wait_for " Text to find:"
tmux_keys -l "Line"
tmux_wait_for " Text to find: Line"
tmux_cmd resize-window -t "$tmux_target" -x 10 -y 5
tmux_wait_for "least 80"
tmux_screen | grep -qF "Text to find" && fail "the prompt stands beside the size notice"
tmux_cmd resize-window -t "$tmux_target" -x 80 -y 25
wait_row 2 "  Line 1"
tmux_wait_for " Text to find: Line"
tmux_keys -l " 4"
tmux_keys Enter Enter
wait_row_esc 5 $'\e[30m\e[46mLine 4'
tmux_keys q
expect_ended "q after the search"

# --- é typed in UTF-8 at the find prompt finds "café" ------------------------------
start "'$book'"
wait_row 2 "  Line 1"
tmux_keys f
tmux_wait_for " Text to find:"
tmux_keys -l "café"
tmux_wait_for " Text to find: café"
tmux_keys Enter Enter
wait_row_esc 5 $'\e[30m\e[46mcafé'
tmux_keys q
expect_ended "q after the search"
