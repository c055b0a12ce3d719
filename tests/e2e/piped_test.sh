#!/usr/bin/env bash
# A book program outside a terminal, as Unix readers behave: with its output
# redirected or piped it writes the whole book's text, the same bytes as T
# with W on the terminal (tmux), and ends with 0; a book that allows no
# files writes nothing and says so; a reader gone away ends it by SIGPIPE,
# another write error (a full device) is told and ends with 1; with only its
# input redirected it still takes its keys from the terminal.
# Usage: piped_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: piped_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

tour=$work/tour
"$makebook" build "$here/../../books/tour.book" -o "$tour" --viewer "$viewer" >/dev/null 2>&1 ||
  fail "makebook build of the tour failed"
sed 's/^\.output both$/.output print/' "$here/books/output_e2e.book" >"$work/printonly.book"
sed 's/^\.output both$/.output none/' "$here/books/output_e2e.book" >"$work/nooutput.book"
# A book whose text is far more than a pipe holds: 6,000 lines after a
# margin of 60.
{
  printf '.title Long\n.output file\n.margin 60\n'
  for ((k = 0; k < 6000; ++k)); do echo "x"; done
} >"$work/long.book"
for name in printonly nooutput long; do
  "$makebook" build "$work/$name.book" -o "$work/$name" --viewer "$viewer" >/dev/null ||
    fail "makebook build of $name failed"
done
cd "$work"

# --- The bytes of T with W on the terminal --------------------------------------------
start "'$tour'"
tmux_wait_for "Select with arrow keys"
tmux_keys Enter
tmux_wait_for "<Q>uit"
tmux_keys t
tmux_wait_for "<W>hole manuscript"
tmux_keys w
tmux_wait_for " Filename to send to:"
tmux_keys -l "sent.txt"
tmux_keys Enter
# The notice while the text is sent covers only the start of the status
# line (its "<Q>uit" stays): the status line whole says the sending is over.
for ((tries = 0; tries < 250; tries++)); do
  [[ $(tmux_row 25) == " L:"* ]] && break
  sleep 0.02
done
[[ $(tmux_row 25) == " L:"* ]] || fail "the status line never came back after T"
tmux_keys q
expect_ended "q after T"
[[ -s sent.txt ]] || fail "T wrote no sent.txt"

# --- Redirected into a file, piped, with the input redirected too: the same bytes -------
expect_text() {
  local how=$1 file=$2
  cmp -s "$file" sent.txt || fail "$how: the text differs from T's: $(cmp "$file" sent.txt)"
  [[ -s err ]] && fail "$how wrote on stderr: $(cat err)"
  return 0
}
"$tour" >piped.txt 2>err || fail "a redirected run ended with $?"
expect_text "book > file" piped.txt
"$tour" </dev/null 2>err | cat >piped.txt || fail "a piped run ended with ${PIPESTATUS[0]}"
expect_text "book < /dev/null | cat" piped.txt
# A good colour parameter changes nothing in the text; a bad one still gets
# its message and exit status 0, with nothing on standard output.
"$tour" 12 >piped.txt 2>err || fail "a run with colour 12 ended with $?"
expect_text "book 12 > file" piped.txt
"$tour" 19 >piped.txt 2>/dev/null || fail "a run with colour 19 ended with $?"
[[ -s piped.txt ]] && fail "a run with colour 19 wrote the text"

# --- A book that allows no files: nothing written, one line, status 1 ------------------
for name in printonly nooutput; do
  status=0
  "./$name" >piped.txt 2>err || status=$?
  ((status == 1)) || fail "$name: a redirected run ended with $status"
  [[ -s piped.txt ]] && fail "$name: a redirected run wrote $(od -c piped.txt | head -2)"
  [[ $(cat err) == "$name: this book does not allow its text to be sent to a file" ]] ||
    fail "$name: stderr says \"$(cat err)\""
done

# --- Write errors: never a success; a reader gone away ends it quietly, as cat ----------
# A reader that has gone away before the first write: the end by SIGPIPE, as
# `cat` ends (141), or status 1 where SIGPIPE is ignored.
status=$({ { sleep 0.5; "$tour" 2>err && echo 0 >&3 || echo $? >&3; } | true; } 3>&1)
((status == 141)) || fail "into a closed pipe the run ended with $status"
[[ -s err ]] && fail "into a closed pipe the run wrote on stderr: $(cat err)"
status=$({ (
  trap '' PIPE
  { sleep 0.5; "$tour" 2>err && echo 0 >&3 || echo $? >&3; } | true
); } 3>&1)
((status == 1)) || fail "into a closed pipe with SIGPIPE ignored the run ended with $status"
[[ $(cat err) == "tour: cannot write the book's text: Broken pipe" ]] ||
  fail "into a closed pipe with SIGPIPE ignored stderr says \"$(cat err)\""
# A reader that takes only the start (`book | head -c 100`): its bytes, no
# message, and the same end as `cat` of the same text (SIGPIPE, 141).
./long >long.txt 2>err || fail "the long book into a file ended with $?"
set +o pipefail
cat long.txt | head -c 100 >head.txt
want=${PIPESTATUS[0]}
./long 2>err | head -c 100 >head.txt
status=${PIPESTATUS[0]}
set -o pipefail
((want == 141)) || fail "cat of the long text into head ended with $want, not by SIGPIPE"
((status == want)) || fail "the long book into head ended with $status, cat with $want"
cmp -s head.txt <(head -c 100 long.txt) || fail "head got other bytes: $(od -c head.txt | head -3)"
[[ -s err ]] && fail "the long book into head wrote on stderr: $(cat err)"
# A full device of the test's own (the kernel's full device, made here).
mknod full c 1 7 || fail "cannot make a full device"
status=0
"$tour" >full 2>err || status=$?
((status == 1)) || fail "onto a full device the run ended with $status"
[[ $(cat err) == "tour: cannot write the book's text: No space left on device" ]] ||
  fail "onto a full device stderr says \"$(cat err)\""

# --- Only the input redirected: the keys come from the terminal --------------------------
start "'$tour' </dev/null"
tmux_wait_for "Select with arrow keys"
tmux_keys Enter
tmux_wait_for "<Q>uit"
second=$(tmux_row 3)
[[ $(tmux_row 2) != "$second" ]] || fail "rows 2 and 3 read the same: \"$second\""
tmux_keys Down
tmux_row_becomes 2 "$second" || fail "Down did not scroll the page: row 2 is \"$(tmux_row 2)\""
tmux_keys Q
expect_ended "Q with the input redirected"
# No terminal at all to take keys from (no controlling terminal either): the
# book says so and ends with 1.
start "setsid '$tour' </dev/null 2>'$work/err'"
tmux_wait_for "EXIT="
tmux_screen | grep -qx "EXIT=1" || fail "without a terminal for keys the exit status is not 1"
[[ $(cat "$work/err") == "tour: needs a terminal to show the book on" ]] ||
  fail "without a terminal for keys stderr says \"$(cat "$work/err")\""

echo "piped_test: all passed"
