# Helpers for the end-to-end tests: run a program in a private tmux server
# on an 80x25 pane with TERM=xterm-256color, type at it, and read the pane.
#
#   source "$(dirname "$0")/lib/tmux.sh"
#   tmux_start ./viewer            # a fresh session running the command
#   tmux_wait_for "Contents"       # until the pane shows the text (or fail)
#   tmux_keys Down Down q          # tmux key names (Up, C-Left, M-c, F1 ...)
#   tmux_hex 1b 5b 31 7e           # raw bytes, as a terminal would send them
#   tmux_screen / tmux_screen_esc  # the pane's text, without / with SGR escapes
#   tmux_row 3                     # one row of the pane (1-based)
#   tmux_row_becomes 3 "text"      # true once row 3 reads that (false after a while)
#   tmux_var '#{cursor_x}'         # a tmux format of the pane
#   tmux_stop                      # kill the server (also done on exit)
#
# The programs run with BOOK_PALETTE=terminal, so that colours arrive as the
# terminal's own 16 (ESC[44m), which the tests name; a test that wants the VGA
# palette starts its command with BOOK_PALETTE= .
# TMUX_COLUMNS / TMUX_ROWS change the size; TMUX_WAIT the seconds tmux_wait_for
# waits. Failures print the pane and exit 1.

TMUX_COLUMNS=${TMUX_COLUMNS:-80}
TMUX_ROWS=${TMUX_ROWS:-25}
TMUX_WAIT=${TMUX_WAIT:-5}
tmux_dir=$(mktemp -d "${TMPDIR:-/tmp}/e2e-tmux.XXXXXX")
tmux_sessions=0
tmux_socket="$tmux_dir/socket0"
tmux_target=e2e

trap 'tmux_stop; rm -rf "$tmux_dir"' EXIT

# tmux itself, on our socket, with no user configuration.
tmux_cmd() {
  TERM=xterm-256color tmux -f /dev/null -S "$tmux_socket" "$@"
}

# Fails the test with a message and the last state of the pane.
fail() {
  echo "FAIL: $*" >&2
  if tmux_cmd has-session -t "$tmux_target" 2>/dev/null; then
    echo "--- pane ---" >&2
    tmux_screen >&2
    echo "------------" >&2
  fi
  exit 1
}

# Starts a new session (stopping any earlier one) running the given command
# line through /bin/sh. The pane stays after the command ends. Each session
# has a server of its own, so that one shutting down cannot race the next.
tmux_start() {
  tmux_stop
  tmux_sessions=$((tmux_sessions + 1))
  tmux_socket="$tmux_dir/socket$tmux_sessions"
  tmux_cmd -u start-server \; \
    set-option -g default-terminal xterm-256color \; \
    set-option -g default-shell /bin/sh \; \
    set-option -g status off \; \
    set-option -g remain-on-exit on \; \
    set-option -g history-limit 0 \; \
    set-environment -g BOOK_PALETTE terminal \; \
    new-session -d -s "$tmux_target" -x "$TMUX_COLUMNS" -y "$TMUX_ROWS" "$*" ||
    fail "could not start tmux"
}

tmux_stop() {
  tmux_cmd kill-server 2>/dev/null || true
}

tmux_keys() {
  tmux_cmd send-keys -t "$tmux_target" "$@"
}

tmux_hex() {
  tmux_cmd send-keys -t "$tmux_target" -H "$@"
}

tmux_screen() {
  tmux_cmd capture-pane -p -t "$tmux_target"
}

tmux_screen_esc() {
  tmux_cmd capture-pane -p -e -t "$tmux_target"
}

tmux_row() {
  tmux_screen | sed -n "${1}p"
}

# true once row n of the pane reads exactly the text, false after the given
# seconds (TMUX_WAIT unless told); the caller says what failed.
tmux_row_becomes() {
  local n=$1 want=$2 seconds=${3:-$TMUX_WAIT}
  local tries=$((seconds * 50))
  while ((tries-- > 0)); do
    [[ $(tmux_row "$n") == "$want" ]] && return 0
    sleep 0.02
  done
  return 1
}

tmux_var() {
  tmux_cmd display-message -p -t "$tmux_target" "$1"
}

# Waits until the pane shows the text (a fixed string); fails after TMUX_WAIT
# seconds.
tmux_wait_for() {
  local text=$1 seconds=${2:-$TMUX_WAIT}
  local tries=$((seconds * 50))
  while ((tries-- > 0)); do
    tmux_screen | grep -qF -- "$text" && return 0
    sleep 0.02
  done
  fail "the pane never showed \"$text\""
}

# Waits until a tmux format of the pane has the value.
tmux_wait_var() {
  local format=$1 value=$2 seconds=${3:-$TMUX_WAIT}
  local tries=$((seconds * 50))
  while ((tries-- > 0)); do
    [[ $(tmux_var "$format") == "$value" ]] && return 0
    sleep 0.02
  done
  fail "$format stayed $(tmux_var "$format"), not $value"
}
