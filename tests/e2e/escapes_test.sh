#!/usr/bin/env bash
# Terminal control bytes in a book's title, section name and text (an
# escape sequence that clears the screen, one that sets the window title, a
# bell, CSI as the byte 0x9B) reach the terminal as their code page 437
# glyphs, never as the bytes themselves (tmux, 80x25, xterm-256color): the
# pane shows the glyphs, its title stays, no bell rang, the lines around
# them stand; and the same on a search that finds them and in the menu.
# Usage: escapes_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: escapes_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

esc=$'\e' bel=$'\a'
{
  printf '.title T%s]2;owned%sitle%s[2J\n' "$esc" "$bel" "$esc"
  printf '.margin 0\n'
  printf '.section One%s[H\n' "$esc"
  printf 'Text %s[31mred%s[0m %s]2;owned%s bell%s csi¢ end\n' "$esc" "$esc" "$esc" "$bel" "$bel"
  printf 'Line 2\n'
  printf '.section Two\n'
  printf 'Line 3\n'
} >"$work/escapes.book"
book=$work/escbook
"$makebook" build "$work/escapes.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"

# The pane's title and bell as tmux keeps them: set by what the program sent.
title_before=""
expect_untouched() {
  [[ $(tmux_var '#{pane_title}') == "$title_before" ]] ||
    fail "$1: the pane title became \"$(tmux_var '#{pane_title}')\""
  [[ $(tmux_var '#{window_bell_flag}') == 0 ]] || fail "$1: a bell rang"
}

start "'$book'"
title_before=$(tmux_var '#{pane_title}')
tmux_wait_for "Select with arrow keys"
tmux_screen | grep -qF "One←[H" || fail "the section name in the menu is not shown as glyphs"
expect_untouched "the menu"
tmux_keys Enter
wait_row 2 "Text ←[31mred←[0m ←]2;owned• bell• csi¢ end"
wait_row 3 "Line 2"
[[ $(tmux_row 1) == "T←]2;owned•itle←[2J"* ]] || fail "the title is not shown as glyphs: $(tmux_row 1)"
tmux_row 1 | grep -qF "§-One←[H" || fail "the section name on the title line is not shown as glyphs"
expect_untouched "the page"
tmux_keys f
tmux_wait_for " Text to find:"
tmux_keys -l "bell"
tmux_keys Enter
tmux_wait_for " <G>lobal or <L>ocal search? G"
tmux_keys g
wait_row 2 "Text ←[31mred←[0m ←]2;owned• bell• csi¢ end"
expect_untouched "a search that found the line"
tmux_keys q
expect_ended "q"
echo "PASS: control bytes of a book are shown as glyphs, never sent raw"
