#!/usr/bin/env bash
# Sending text to files and printing from a book program on a real terminal
# (tmux, 80x25): T with the whole book, a section and the screen, a path
# longer than the name field taken whole, an existing file kept after N and
# replaced after Y, Esc at each question;
# T and P into a FIFO that nobody reads, ended by Esc while the write
# waits; a printer device that takes nothing, told after the job; then,
# where a CUPS queue is given (BOOK_CUPS_QUEUE, with the capture file of its
# socket listener in BOOK_CUPS_CAPTURE, as scripts/print-queue sets them up
# for scripts/test), a
# section printed with PRINTER=queue arrives byte for byte, a disabled
# queue gives "Printer not ready", a queue deleted in the middle of a job
# lets the job end unreported, then gives "Printer not ready", and no
# descriptor of the book program outlives P.
# Usage: output_test.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: output_test.sh <build dir>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/book.sh"

book=$work/outputbook
"$makebook" build "$here/books/output_e2e.book" -o "$book" --viewer "$viewer" >/dev/null ||
  fail "makebook build failed"
cd "$work"

# The file of lines a..b as the book sends them: two empty lines, then each
# line after the margin of 2, CR LF.
lines_file() {
  printf '\r\n\r\n'
  for ((k = $1; k <= $2; k++)); do printf '  Line %d\r\n' "$k"; done
}

# The file holds exactly what the command prints.
expect_file() {
  local name=$1
  shift
  [[ -f $name ]] || fail "$name was not written"
  "$@" >expected.txt
  cmp -s "$name" expected.txt || fail "$name holds $(od -c "$name" | head -5)"
}

range_question=" <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S"
page_status=$(status 23 58)

# Opens the book on the first section (the menu comes first).
open_book() {
  start "$@ '$book'"
  tmux_wait_for "Select with arrow keys"
  tmux_keys Enter
  wait_row 25 "$page_status"
}

# T, the range answer, the file name, Enter.
send_to() {
  tmux_keys t
  tmux_wait_for "$range_question"
  tmux_keys "$1"
  tmux_wait_for " Filename to send to:"
  tmux_keys -l "$2"
  tmux_keys Enter
}

open_book ""

# --- W, S and C ----------------------------------------------------------------------
send_to w whole.txt
wait_row 25 "$page_status"
expect_file whole.txt lines_file 1 40
send_to s section.txt
wait_row 25 "$page_status"
expect_file section.txt lines_file 1 5
send_to c screen.txt
wait_row 25 "$page_status"
expect_file screen.txt lines_file 1 23

# --- A path longer than the field: the field scrolls and the whole path is taken --------
long_name=a-folder-with-a-rather-long-name/and-another-one-inside-it/section.txt
mkdir -p "${long_name%/*}"
tmux_keys t
tmux_wait_for "$range_question"
tmux_keys s
tmux_wait_for " Filename to send to:"
tmux_keys -l "$long_name"
# The field of 37 cells shows the name's last 36 characters, the cursor in
# the last cell, after them (column 59).
wait_row 25 " Filename to send to: ${long_name: -36}"
tmux_wait_var '#{cursor_x}' 58
tmux_keys Enter
wait_row 25 "$page_status"
expect_file "$long_name" lines_file 1 5

# --- An existing file: N keeps it, Y replaces it ----------------------------------------
printf 'older text' >kept.txt
send_to w kept.txt
tmux_wait_for " File already exists, Overwrite? (Y/N) Y"
tmux_keys n
wait_row 25 "$page_status"
expect_file kept.txt printf 'older text'
send_to s kept.txt
tmux_wait_for " File already exists, Overwrite? (Y/N) Y"
tmux_keys y
wait_row 25 "$page_status"
expect_file kept.txt lines_file 1 5

# --- Esc at each question ------------------------------------------------------------------
tmux_keys t
tmux_wait_for "$range_question"
tmux_keys Escape
wait_row 25 "$page_status"
tmux_keys t
tmux_wait_for "$range_question"
tmux_keys w
tmux_wait_for " Filename to send to:"
tmux_keys -l never.txt
tmux_keys Escape
wait_row 25 "$page_status"
send_to w kept.txt
tmux_wait_for " File already exists, Overwrite? (Y/N) Y"
tmux_keys Escape
wait_row 25 "$page_status"
[[ ! -e never.txt ]] || fail "Esc at the file name still wrote never.txt"
expect_file kept.txt lines_file 1 5
tmux_keys q
expect_ended "q"

# --- A FIFO whose reader never reads: Esc ends the write that waits ---------------
# The shell holds each FIFO open and never reads it; its pipe is filled first,
# so that the book program's first write out waits for room. While it waits
# the notice stays, End and then Esc are typed: the Esc ends the sending (or
# the job) as between lines, the End is kept for the page, and the FIFO stays.
unread=$work/unread
printer_fifo=$work/printer
mkfifo "$unread" "$printer_fifo"
exec 3<>"$unread" 4<>"$printer_fifo"
fill_fifo() { dd if=/dev/zero of="$1" bs=4096 count=256 oflag=nonblock 2>/dev/null || true; }
end_status=$(status 40 100)

fill_fifo "$unread"
open_book ""
send_to w "$unread"
tmux_wait_for " File already exists, Overwrite? (Y/N) Y"
tmux_keys y
tmux_wait_for " . . . sending text to "
sleep 0.5 # the lines are written long before: the program waits at the close
tmux_keys End Escape
wait_row 25 "$end_status"
[[ -p $unread ]] || fail "the FIFO the sending waited on is no longer there"
tmux_keys q
expect_ended "q after Esc at a FIFO that nobody reads"

fill_fifo "$printer_fifo"
open_book "BOOK_PRINTER='$printer_fifo'"
tmux_keys p
tmux_wait_for " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E"
tmux_keys e
tmux_wait_for "$range_question"
tmux_keys w
tmux_wait_for " Printing page length: 66"
tmux_keys Enter
tmux_wait_for " Pause after each page ? (Y/N) N"
tmux_keys Enter
tmux_wait_for " Use alternative line drawing characters ? (Y/N) N"
tmux_keys Enter
tmux_wait_for "  PRINTING (press Esc to cancel)"
sleep 0.5 # the job is composed long before: the program waits at its end
tmux_keys End Escape
wait_row 25 "$end_status"
[[ -p $printer_fifo ]] || fail "the printer FIFO is no longer there"
tmux_keys q
expect_ended "q after Esc while printing into a FIFO that nobody reads"
exec 3<&- 4<&-

# --- A printer device that takes nothing: the job's end tells ----------------------
full=$work/full
if mknod "$full" c 1 7 2>/dev/null; then
  open_book "BOOK_PRINTER='$full'"
  tmux_keys p
  tmux_wait_for " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E"
  tmux_keys e
  tmux_wait_for "$range_question"
  tmux_keys s
  tmux_wait_for " Printing page length: 66"
  tmux_keys Enter
  tmux_wait_for " Pause after each page ? (Y/N) N"
  tmux_keys Enter
  tmux_wait_for " Use alternative line drawing characters ? (Y/N) N"
  tmux_keys Enter
  # The first section's Epson job: the page length code (3 bytes), the
  # header (74 + 2 + 5 * 2), five lines of 10 and 55 empty lines.
  tmux_wait_for "  Printer error: 0 of $((3 + 86 + 50 + 110)) bytes sent.  Press Esc."
  tmux_keys Enter
  sleep 0.2
  tmux_wait_for "  Printer error: "
  tmux_keys Escape
  wait_row 25 "$page_status"
  tmux_keys q
  expect_ended "q after a printer device that took nothing"
else
  echo "output_test: cannot make a device node here, the full printer not tried"
fi

# --- Printing through CUPS ------------------------------------------------------------------
if [[ -z ${BOOK_CUPS_QUEUE:-} ]]; then
  echo "output_test: no CUPS queue given (BOOK_CUPS_QUEUE; scripts/print-queue gives one)," \
    "printing not tried"
  exit 0
fi
queue=$BOOK_CUPS_QUEUE
capture=${BOOK_CUPS_CAPTURE:?BOOK_CUPS_CAPTURE names the capture file of the listener}
trap 'cupsenable "$queue" 2>/dev/null; tmux_stop; rm -rf "$tmux_dir" "$work"' EXIT

# The descriptors the book program holds (its connections to CUPS are the
# command's own: none outlives P).
open_fds() {
  local pid
  pid=$(pgrep -P "$(tmux_var '#{pane_pid}')" -x outputbook) || fail "the book program is not running"
  ls -l "/proc/$pid/fd" | tail -n +2 | awk '{print $9, $11}' | sort | tr '\n' ' '
}

# The Epson job of the first section: page length 66, the header of page
# 1, five lines after the margin and the empty lines that complete the page.
{
  printf '\033CB%74s\r\n' '1.'
  for ((k = 0; k < 5; k++)); do printf '\r\n'; done
  for ((k = 1; k <= 5; k++)); do printf '  Line %d\r\n' "$k"; done
  for ((k = 0; k < 55; k++)); do printf '\r\n'; done
} >expected.prn

: >"$capture"
open_book "PRINTER='$queue'"
fds_before=$(open_fds)
tmux_keys p
tmux_wait_for " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E"
tmux_keys e
tmux_wait_for "$range_question"
tmux_keys s
tmux_wait_for " Printing page length: 66"
tmux_keys Enter
tmux_wait_for " Pause after each page ? (Y/N) N"
tmux_keys Enter
tmux_wait_for " Use alternative line drawing characters ? (Y/N) N"
tmux_keys Enter
wait_row 25 "$page_status"
want=$(stat -c %s expected.prn)
for ((tries = 0; tries < 500; tries++)); do
  (($(stat -c %s "$capture") >= want)) && break
  sleep 0.02
done
cmp expected.prn "$capture" >/dev/null ||
  fail "the printed job differs: $(cmp expected.prn "$capture" 2>&1), got $(stat -c %s "$capture") of $want bytes"
[[ $(open_fds) == "$fds_before" ]] || fail "descriptors outlive P: before $fds_before, after $(open_fds)"

# A disabled (stopped) queue is not ready: the bell and the message, nothing sent.
cupsdisable "$queue"
tmux_keys p
tmux_wait_for "  Printer not ready.  Press Esc."
tmux_keys Escape
wait_row 25 "$page_status"
cupsenable "$queue"
tmux_keys q
expect_ended "q"
(($(stat -c %s "$capture") == want)) || fail "the disabled queue still printed"

# A queue that goes away in the middle of a job (deleted at the pause after
# page 1 of 2): the job goes on to its end unreported and nothing waits for
# it; the next P finds no such printer, "Printer not ready".
gone=${queue}_gone
lpadmin -p "$gone" -E -v "$(lpstat -v "$queue" | sed 's/^[^:]*: //')"
trap 'lpadmin -x "$gone" 2>/dev/null || true; cupsenable "$queue" 2>/dev/null; tmux_stop; rm -rf "$tmux_dir" "$work"' EXIT
open_book "PRINTER='$gone'"
fds_before=$(open_fds)
tmux_keys p
tmux_wait_for " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E"
tmux_keys e
tmux_wait_for "$range_question"
tmux_keys w
tmux_wait_for " Printing page length: 66"
tmux_keys -l 40
tmux_keys Enter
tmux_wait_for " Pause after each page ? (Y/N) N"
tmux_keys y
tmux_wait_for " Use alternative line drawing characters ? (Y/N) N"
tmux_keys Enter
tmux_wait_for " Continue with next page ? (Y/N) Y"
lpadmin -x "$gone"
tmux_keys Enter
wait_row 25 "$page_status"
tmux_keys p
tmux_wait_for "  Printer not ready.  Press Esc."
tmux_keys Escape
wait_row 25 "$page_status"
[[ $(open_fds) == "$fds_before" ]] || fail "descriptors outlive P: before $fds_before, after $(open_fds)"
tmux_keys q
expect_ended "q"
