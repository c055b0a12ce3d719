#!/usr/bin/env bash
# A book program made from Markdown on a real terminal (tmux, 80x25,
# xterm-256color): the section menu with the opening text and the headings as
# sections, and a
# table drawn with box characters.
# Usage: markdown_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: markdown_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

book=$work/notes
"$makebook" build "$here/../makebook/markdown/every_construct.md" -o "$book" --viewer "$viewer" \
  >/dev/null 2>&1 || fail "makebook build failed"

# --- The menu lists the opening text, named after the title, then the level-2 headings
start "'$book'"
tmux_wait_for "Select with arrow keys, Enter to accept, Esc to cancel, Q to quit"
wait_row 2 "░░░░░░░░░░░▒▒▒▒▒▓▓▓█              Field Notes                █▓▓▓▒▒▒▒▒░░░░░░░░░░"
wait_row 12 "│                               Field Notes                                    │"
wait_row 13 "│                               Text and emphasis                              │"
wait_row 16 "│                               Tables                                         │"

# --- The last section holds the table --------------------------------------------
tmux_keys End Enter
wait_row 1 "Field Notes                      §-Tables                        <I>nfo, <M>enu"
wait_row 2 "Tables"
wait_row 4 "┌─────────────┬────────┬───────┐"
wait_row 5 "│ Left        │ Centre │ Right │"
wait_row 6 "├─────────────┼────────┼───────┤"
wait_row 7 "│ a           │   b    │     c │"
wait_row 9 "└─────────────┴────────┴───────┘"
tmux_keys q
expect_ended "q"
