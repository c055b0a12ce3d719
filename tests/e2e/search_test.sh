#!/usr/bin/env bash
# The section menu and the text search of a book program on a real terminal
# (tmux, 80x25, xterm-256color): the menu as the first screen, choosing a
# section, finding a word whatever its case, stepping from match to match
# with Enter until another key, the miss message, the found text in black on
# cyan, a local search, and Q in the menu ending the program with exit code 0.
# Usage: search_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: search_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

book=$work/searchbook
"$makebook" build "$here/books/search_e2e.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"

# The title line with a section's name; the names are padded to 11 characters.
title() {
  local name
  name=$(printf '§-%-11s' "$1")
  printf 'Search e2e book%*s%s%*s<I>nfo, <M>enu' 21 '' "$name" 16 ''
}
found=$'\e[30m\e[46m'  # black on cyan: HighlightAttr on a colour screen

# --- The menu is the first screen -------------------------------------------------
start "'$book'"
tmux_wait_for "Select with arrow keys, Enter to accept, Esc to cancel, Q to quit"
wait_row 2 "░░░░░░░░░░░▒▒▒▒▒▓▓▓█            THE SEARCH TEST              █▓▓▓▒▒▒▒▒░░░░░░░░░░"
wait_row 13 "│                                  First part                                  │"
wait_row 14 "│                                  Second part                                 │"
wait_row_esc 13 "${found}First part "
tmux_keys Down
wait_row_esc 14 "${found}Second part"
tmux_keys Enter
wait_row 1 "$(title 'Second part')"
wait_row 2 "  Line 31"
wait_row 25 "$(status 53 66)"

# --- F: a global search finds the capitals of line 3 --------------------------------
tmux_keys f
tmux_wait_for " Text to find:"
tmux_keys n e e d l e Enter
# The question alone on the row: nothing of the status line beside it.
wait_row 25 " <G>lobal or <L>ocal search? G"
tmux_keys Enter
wait_row 4 "  Line 3 holds the NEEDLE in capitals."
wait_row_esc 4 "${found}NEEDLE"
# Then light grey on black again; a blank that was erased has the terminal's
# own foreground, which shows the same.
after_found=$'NEEDLE(\e\\[(37|39)m)?\e\\[40m (\e\\[37m)?in capitals\\.'
[[ $(row_esc 4) =~ $after_found ]] ||
  fail "after the found text row 4 should go back to grey on black: $(row_esc 4 | cat -v)"
wait_row 1 "$(title 'First part')"
wait_row 25 "$(status 23 29)"

# --- Enter repeats: line 40, then line 70 on row 12 -------------------------------------
tmux_keys Enter
wait_row 12 "  Line 40 holds the needle in small letters."
wait_row_esc 12 "  Line 40 holds the ${found}needle"
wait_row 2 "  Line 30"
wait_row 25 "$(status 52 65)"
tmux_keys Enter
wait_row 12 "  Line 70: a Needle in bold."
wait_row_esc 12 "${found}Needle"
wait_row 25 "$(status 80 100)"

# --- Once more: nothing after line 70, the miss is shown, then the status line -------------
tmux_keys Enter
wait_row 25 "                    - Repeat (global) search unsuccessful -"
wait_row_esc 25 $'\e[93m- Repeat (global) search unsuccessful -'
wait_row 25 "$(status 80 100)"
wait_row 12 "  Line 70: a Needle in bold."

# --- An arrow key ends the repetition: Enter then does nothing ----------------------------
tmux_keys Up
wait_row 2 "  Line 59"
tmux_keys Enter
sleep 0.5
[[ $(tmux_row 25) == "$(status 80 100)" ]] ||
  fail "Enter after an arrow key searched again: $(tmux_row 25)"
wait_row 2 "  Line 59"

# --- The menu comes back on the name last chosen; Esc keeps the page -------------------------
tmux_keys m
tmux_wait_for "Select with arrow keys"
wait_row_esc 14 "${found}Second part"
tmux_keys Escape
wait_row 2 "  Line 59"
wait_row 1 "$(title 'Second part')"

# --- A local search stays in the current section (lines 31 to 80) --------------------------
tmux_keys f
tmux_wait_for " Text to find: needle"
tmux_keys Enter l
wait_row 12 "  Line 40 holds the needle in small letters."
wait_row 2 "  Line 30"
tmux_keys r
wait_row 12 "  Line 70: a Needle in bold."
tmux_keys q
expect_ended "q on the page"

# --- Q in the menu ends the program at once -----------------------------------------------
start "'$book'"
tmux_wait_for "Select with arrow keys"
tmux_keys q
expect_ended "q in the menu"
tmux_screen | grep -q "Select with arrow keys" && fail "the menu stayed on the screen after q"

echo "search e2e: ok"
