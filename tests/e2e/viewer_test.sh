#!/usr/bin/env bash
# The viewer and a book program on a real terminal (tmux, 80x25,
# xterm-256color), as a reader uses them: the first screen, moving through
# the text, colours, the information window, the quit question, a resize,
# the end with the terminal given back and exit code 0; signals while a
# prompt is open; a rejected colour parameter; a book program whose block is
# damaged.
# Usage: viewer_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: viewer_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

book=$work/testbook
"$makebook" build "$here/books/viewer_e2e.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"


# --- The book program: first screen --------------------------------------------
start "'$book'"
tmux_wait_for "End-to-end Book"
wait_row 25 "$(status 23 38)"
wait_row 1 "End-to-end Book                   §-The only section             <I>nfo, <M>enu"
wait_row 2 "  Line 1 of the test book, with bold words in it."
wait_row 3 "██████████░░░░░░░░░░"
wait_row 24 "  Line 23"
# Colour scheme 4: yellow on blue bars, bold in white; the drawing line's own attributes.
wait_row_esc 1 $'\e[93m\e[44mEnd-to-end Book'
wait_row_esc 2 $'\e[97mbold words\e[37m'
wait_row_esc 3 $'\e[97m\e[41m░'

# --- Moving through the text ---------------------------------------------------
tmux_keys Down
wait_row 25 "$(status 24 40)"
wait_row 2 "██████████░░░░░░░░░░"
tmux_keys End
wait_row 25 "$(status 60 100)"
wait_row 24 "  Line 60: 01234567890123456789012345678901234567890123456789012345678901234567»"
tmux_keys Right Right
wait_row 24 "«ine 60: 0123456789012345678901234567890123456789012345678901234567890123456789»"
tmux_keys C-Left
wait_row 24 "  Line 60: 01234567890123456789012345678901234567890123456789012345678901234567»"
tmux_keys PPage
wait_row 2 "  Line 16"
tmux_keys Home
wait_row 2 "  Line 1 of the test book, with bold words in it."
tmux_keys NPage
wait_row 2 "  Line 23"
wait_row 25 "$(status 45 75)"
tmux_keys Home

# --- Colour cycling: scheme 5 has white on red bars ------------------------------
tmux_keys M-c
wait_row_esc 1 $'\e[97m\e[41mEnd-to-end Book'
wait_row 1 "End-to-end Book                   §-The only section             <I>nfo, <M>enu"

# --- The information window ------------------------------------------------------
tmux_keys i
tmux_wait_for "The information line of the test book."
[[ $(tmux_row 6) == *"┌"*"┐"* ]] || fail "the information window has no frame: $(tmux_row 6)"
tmux_keys x
wait_row 9 "  Line 8"

# --- The quit question, answered with n -------------------------------------------
tmux_keys Escape
# Alone on the status row: nothing of the status line beside it.
wait_row 25 "  Quit? (Y/N) Y"
[[ $(tmux_var '#{cursor_flag}') == 1 ]] || fail "the quit question shows no cursor"
[[ $(tmux_var '#{cursor_x}') == 14 ]] || fail "the cursor is not on the Y: column $(tmux_var '#{cursor_x}')"
tmux_keys n
wait_row 25 "$(status 23 38)"

# --- A resize: the screen follows at the same top line ----------------------------
tmux_keys Down
wait_row 2 "██████████░░░░░░░░░░"
tmux_cmd resize-window -t "$tmux_target" -x 80 -y 40
wait_row 40 "$(status 39 65)"
wait_row 2 "██████████░░░░░░░░░░"
wait_row 39 "  Line 39"
tmux_cmd resize-window -t "$tmux_target" -x 80 -y 25
wait_row 25 "$(status 24 40)"

# --- Q ends the program ---------------------------------------------------------
tmux_keys Q
expect_ended "Q"

# --- The quit question, answered with Enter ----------------------------------------
start "'$book'"
wait_row 25 "$(status 23 38)"
tmux_keys Escape
wait_row 25 "  Quit? (Y/N) Y"
tmux_keys Enter
expect_ended "a confirmed quit"

# --- A colour parameter ------------------------------------------------------------
start "'$book' 10"
wait_row 25 "$(status 23 38)"
wait_row_esc 1 $'\e[30m\e[104mEnd-to-end Book'  # scheme 10: black on light blue bars
tmux_keys q
expect_ended "q with a colour parameter"

for bad in 19 -1 blue; do
  start "'$book' $bad"
  tmux_wait_for "EXIT="
  tmux_screen | grep -qx "Valid colours 0..18" || fail "parameter $bad: no \"Valid colours 0..18\" line"
  tmux_screen | grep -qx "EXIT=0" || fail "parameter $bad: the exit status is not 0"
  tmux_screen | grep -q "End-to-end" && fail "parameter $bad: the book was shown"
done

# --- The viewer itself carries the guide --------------------------------------------
start "'$viewer'"
tmux_wait_for "Q to quit"  # the guide has sections: it opens on the section menu
tmux_keys Enter
tmux_wait_for "<Q>uit"
[[ $(tmux_row 1) == *"<I>nfo"* ]] || fail "the guide has no title line: $(tmux_row 1)"
tmux_keys Escape
tmux_wait_for "Q to quit"
tmux_keys q
expect_ended "q in the guide's section menu"

# --- Signals end the run through the viewer, with the terminal given back ------
# The shell ignores Ctrl+C itself, so that it stays to report the status.
for signal in TERM HUP INT; do
  start "trap : INT; '$book'"
  tmux_wait_for "<Q>uit"
  tmux_keys f
  tmux_wait_for " Text to find:"
  case $signal in
    INT) tmux_keys C-c; status=0 ;;
    TERM) status=143 ;;
    HUP) status=129 ;;
  esac
  if [[ $signal != INT ]]; then
    pid=$(pgrep -P "$(tmux_var '#{pane_pid}')" -x testbook) || fail "the book program is not running"
    kill -"$signal" "$pid"
  fi
  expect_ended "SIG$signal in the find prompt" "$status"
done

# --- A damaged block: a line count far beyond the lines, a line index entry past the text
image=$work/damaged.img
"$makebook" extract "$book" -o "$image" >/dev/null || fail "makebook extract failed"
poke() {  # offset into the table record, then bytes in hex
  local offset=$(($1 + 0xFC00)); shift
  printf "$(printf '\\x%s' "$@")" | dd of="$image" bs=1 seek="$offset" conv=notrunc status=none
}
poke 0x09A6 60 ea     # LineCount 60,000
poke 0x09AA ff ff     # line 2 starts past the text
damaged=$work/damaged
"$makebook" bind "$image" -o "$damaged" --viewer "$viewer" --force >/dev/null 2>&1 ||
  fail "makebook bind --force failed"
start "'$damaged'"
tmux_wait_for "<Q>uit"
wait_row 2 "  Line 1 of the test book, with bold words in it."
tmux_keys End
tmux_wait_for "100%"
tmux_keys PPage Down Up Right Left Home i x
wait_row 2 "  Line 1 of the test book, with bold words in it."
wait_row 3 ""  # line 2 starts past the text: an empty line
wait_row 25 "$(status 23 0)"
tmux_keys q
expect_ended "q in a damaged book"

echo "PASS: viewer end to end"
