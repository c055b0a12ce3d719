# Helpers shared by the end-to-end runs of the viewer and of book programs,
# on top of tmux.sh. Source after setting `here` to the tests/e2e folder and
# `build` to the build folder:
#
#   source "$here/lib/book.sh"     # viewer, makebook, work; both built or fail
#   start "'$book'" 12             # run a program, then print EXIT=<status>
#   wait_row 2 "  First line"      # until row 2 reads exactly that
#   wait_row_esc 3 $'\e[30m'       # until row 3, with escapes, holds that
#   expect_ended "q"               # exit 0, normal screen, cursor, colours off
#   expect_ended "SIGTERM" 143     # the same with another exit status

viewer=$build/viewer
makebook=$build/makebook
for prog in "$viewer" "$makebook"; do
  [[ -x $prog ]] || { echo "FAIL: $prog is not built" >&2; exit 1; }
done
source "$here/lib/tmux.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-book.XXXXXX")
trap 'tmux_stop; rm -rf "$tmux_dir" "$work"' EXIT

# Runs a program (with its arguments) and reports its exit status after it ends.
start() {
  tmux_start "$* ; echo \"EXIT=\$?\"; exec sleep 3600"
}

# Waits until row n of the pane reads exactly the text.
wait_row() {
  tmux_row_becomes "$1" "$2" ||
    fail "row $1 should read \"$2\", not \"$(tmux_row "$1")\""
}

# Row n of the pane with its SGR escapes.
row_esc() {
  tmux_screen_esc | sed -n "${1}p"
}

# Waits until row n, with escapes, holds the fixed string.
wait_row_esc() {
  local n=$1 want=$2 tries=$((TMUX_WAIT * 50))
  while ((tries-- > 0)); do
    row_esc "$n" | grep -qF -- "$want" && return 0
    sleep 0.02
  done
  fail "row $n should hold the escapes $(printf %q "$want"): $(row_esc "$n" | cat -v)"
}

# After the program has ended: exit status 0 (or the one given), the normal
# screen, the cursor shown and no colour left on.
expect_ended() {
  local how=$1 status=${2:-0}
  tmux_wait_for "EXIT="
  tmux_screen | grep -qx "EXIT=$status" ||
    fail "after $how the exit status is not $status: $(tmux_screen | grep EXIT=)"
  [[ $(tmux_var '#{alternate_on}') == 0 ]] || fail "after $how the alternate screen is still on"
  [[ $(tmux_var '#{cursor_flag}') == 1 ]] || fail "after $how the cursor is hidden"
  tmux_screen_esc | grep "EXIT=" | grep -q $'\e\\[' && fail "after $how colours are left on"
  return 0
}

# The status line of a book with output permission 3, for a last line and a
# percentage, as the viewer writes it.
status() {
  printf ' L:%5s%4s%% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint, <T>o file, <Q>uit' "$1" "$2"
}
