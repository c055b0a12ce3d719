#!/usr/bin/env bash
# The terminal backend on a real terminal (tmux, 80x25, xterm-256color):
# every key arrives as the PC key code, bright backgrounds and code page 437
# glyphs reach the screen, keys typed ahead while the program is busy are
# held 15 at most, and the terminal is given back as it was found
# after a normal end, SIGTERM, SIGHUP, Ctrl+C and Ctrl+Z.
# Usage: terminal_test.sh <build dir>
set -euo pipefail
build=${1:?usage: terminal_test.sh <build dir>}
prog=$(cd "$build" && pwd)/terminal_keys_prog
[[ -x $prog ]] || { echo "FAIL: $prog is not built" >&2; exit 1; }
source "$(dirname "$0")/lib/tmux.sh"

# Runs the program through sh, then reports its exit status and the tty modes.
start_prog() {
  local env_vars=$1; shift
  tmux_start "trap : INT; $env_vars '$prog' $*; echo \"EXIT=\$?\"; stty -a; exec sleep 3600"
  tmux_wait_for READY
}

keys_seen=0
# Sends a key (tmux key names, or "hex" and bytes; nothing when the event
# comes from elsewhere) and checks the code the program reports for it: Exx
# for an extended key, Cxx for a character, RESIZE and the rows.
expect_key() {
  local code=$1; shift
  if [[ ${1:-} == hex ]]; then shift; tmux_hex "$@"; elif (($#)); then tmux_keys "$@"; fi
  keys_seen=$((keys_seen + 1))
  local want="n=$keys_seen last=$code"
  tmux_row_becomes 6 "$want" 3 ||
    fail "key '$*' should arrive as $code: expected \"$want\", the program shows \"$(tmux_row 6)\""
}

# After the program has ended: the normal screen, a visible cursor, normal
# cursor keys, plain colours, echo and line editing back, the exit status.
expect_restored() {
  local how=$1 status=$2
  tmux_wait_for "EXIT="
  [[ $(tmux_var '#{alternate_on}') == 0 ]] || fail "after $how the alternate screen is still on"
  tmux_screen | grep -qx "EXIT=$status" ||
    fail "after $how the exit status should be $status: $(tmux_screen | grep EXIT=)"
  [[ $(tmux_var '#{cursor_flag}') == 1 ]] || fail "after $how the cursor is hidden"
  [[ $(tmux_var '#{keypad_cursor_flag}') == 0 ]] || fail "after $how the cursor keys stay in application mode"
  tmux_wait_for "icanon"
  local modes
  modes=$(tmux_screen)
  grep -Eq '(^| )echo( |$)' <<<"$modes" || fail "after $how echo is off"
  grep -Eq '(^| )icanon( |$)' <<<"$modes" || fail "after $how line editing (icanon) is off"
  # tmux writes resets (0, 39, 49) where the line before had colours; any
  # other attribute on the line would be left over from the program.
  local line
  line=$(tmux_screen_esc | grep "EXIT=" | sed -E $'s/\e\\[([0;]|39|49)*m//g')
  [[ $line != *$'\e['* ]] || fail "after $how colours or attributes are left on: $line"
}

prog_pid() {
  pgrep -P "$(tmux_var '#{pane_pid}')" -x terminal_keys_p || fail "the program is not running"
}

# --- Screen: glyphs, bright backgrounds, cursor -------------------------------
# In the plain C locale the program itself turns to UTF-8 for the glyphs.
start_prog "LC_ALL=C LANG="
want_glyphs="GLYPHS ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂░▒▓╔═╗█ß√é°"
[[ $(tmux_row 1) == "$want_glyphs" ]] ||
  fail "code page 437 glyphs: expected \"$want_glyphs\", the pane shows \"$(tmux_row 1)\""
colours=$(tmux_screen_esc | sed -n 2p)
for cell in 44m1 42m2 46m3 41m4 45m5 43m6 47m7 100m8 104m9 102mA 106mB 101mC 105mD 103mE 107mF; do
  [[ $colours == *"$cell"* ]] || fail "background ${cell: -1} should be shown as ESC[${cell%m*}m: $colours"
done
[[ $colours != *$'\e[5m'* ]] || fail "bright backgrounds must not blink: $colours"
[[ $(tmux_var '#{cursor_x},#{cursor_y},#{cursor_flag}') == "9,11,1" ]] ||
  fail "the cursor should be visible at column 10, row 12: $(tmux_var '#{cursor_x},#{cursor_y},#{cursor_flag}')"

# --- The VGA palette on a terminal of 256 colours ------------------------------
# Without BOOK_PALETTE the 16 PC colours come as the nearest of the 256-colour
# cube: blue 0,0,170 as 19, brown 170,85,0 as 130 (not the theme's yellow).
tmux_keys q
tmux_wait_for "EXIT="
# Starts the program with the environment $1 and expects row 2 to hold each
# of the other arguments: a background's escape and the digit drawn on it.
expect_backgrounds() {
  local environment=$1 cell colours
  shift
  start_prog "$environment"
  colours=$(tmux_screen_esc | sed -n 2p)
  for cell in "$@"; do
    [[ $colours == *"$cell"* ]] ||
      fail "with $environment background ${cell: -1} should be ESC[${cell%m*}m: $colours"
  done
  tmux_keys q
  tmux_wait_for "EXIT="
}
expect_backgrounds "BOOK_PALETTE=" "48;5;19m1" "48;5;130m6" "48;5;248m7" "48;5;63m9"
# With COLORTERM=truecolor they come as the VGA's values themselves.
expect_backgrounds "BOOK_PALETTE= COLORTERM=truecolor" \
  "48;2;0;0;170m1" "48;2;170;85;0m6" "48;2;170;170;170m7" "48;2;85;85;255m9"
start_prog "LC_ALL=C LANG="

# --- Keys ---------------------------------------------------------------------
expect_key E48 Up
expect_key E50 Down
expect_key E4B Left
expect_key E4D Right
expect_key E49 PPage
expect_key E51 NPage
expect_key E47 Home
expect_key E4F End
expect_key E52 IC
expect_key E53 DC
f=0x3B
for n in 1 2 3 4 5 6 7 8 9 10; do
  expect_key "E$(printf %02X $((f + n - 1)))" "F$n"
done
expect_key E85 F11
expect_key E86 F12
expect_key E0F BTab
expect_key E54 S-F1
expect_key E58 S-F5
expect_key E73 C-Left
expect_key E74 C-Right
expect_key E76 C-NPage
expect_key E84 C-PPage
expect_key E77 C-Home
expect_key E75 C-End
alt_codes="a1E b30 c2E d20 e12 f21 g22 h23 i17 j24 k25 l26 m32 n31 o18 p19 q10 r13 s1F t14 u16 v2F w11 x2D y15 z2C"
for entry in $alt_codes; do
  expect_key "E${entry:1}" "M-${entry:0:1}"
done
expect_key E2E M-C
expect_key E78 M-1
expect_key C0D Enter
expect_key C08 BSpace
expect_key C08 C-h
expect_key C09 Tab
expect_key C1B Escape
expect_key C61 a
expect_key C01 C-a
expect_key E03 C-Space
expect_key C82 -l "é"

# The sequences real terminals send, byte for byte: Home/End of the VT220,
# xterm and rxvt kinds, xterm's and rxvt's modified keys.
expect_key E47 hex 1b 5b 31 7e   # ESC [1~
expect_key E4F hex 1b 5b 34 7e   # ESC [4~
expect_key E47 hex 1b 5b 48      # ESC [H
expect_key E4F hex 1b 5b 46      # ESC [F
expect_key E47 hex 1b 4f 48      # ESC O H
expect_key E4F hex 1b 4f 46      # ESC O F
expect_key E47 hex 1b 5b 37 7e   # ESC [7~
expect_key E4F hex 1b 5b 38 7e   # ESC [8~
expect_key E48 hex 1b 5b 41      # ESC [A
expect_key E48 hex 1b 4f 41      # ESC O A
expect_key E73 hex 1b 5b 31 3b 35 44      # ESC [1;5D
expect_key E74 hex 1b 5b 31 3b 35 43      # ESC [1;5C
expect_key E84 hex 1b 5b 35 3b 35 7e      # ESC [5;5~
expect_key E76 hex 1b 5b 36 3b 35 7e      # ESC [6;5~
expect_key E73 hex 1b 4f 64               # rxvt ESC O d
expect_key E74 hex 1b 4f 63               # rxvt ESC O c
expect_key E84 hex 1b 5b 35 5e            # rxvt ESC [5^
expect_key E76 hex 1b 5b 36 5e            # rxvt ESC [6^
expect_key E54 hex 1b 5b 31 3b 32 50      # ESC [1;2P
expect_key E58 hex 1b 5b 31 35 3b 32 7e   # ESC [15;2~
expect_key E0F hex 1b 5b 5a               # ESC [Z
expect_key E3B hex 1b 5b 31 31 7e         # ESC [11~
expect_key C08 hex 7f
expect_key C08 hex 08
expect_key C0D hex 0d
expect_key E2E hex 1b 63                  # ESC c

# Unknown escape sequences are swallowed whole: only the key after them counts.
tmux_hex 1b 5b 32 30 30 7e
expect_key C78 x
tmux_hex 1b 5b 31 3b 39 5a
expect_key C79 y
tmux_hex 1b 4f 5a
expect_key C7A z

# Resize, cursor hiding.
tmux_cmd resize-window -t "$tmux_target" -x 80 -y 30
expect_key RESIZE30
tmux_cmd resize-window -t "$tmux_target" -x 80 -y 25
expect_key RESIZE25
[[ $(tmux_row 1) == "$want_glyphs" ]] || fail "after a resize the screen is not drawn again: $(tmux_row 1)"
expect_key C68 h
tmux_wait_var '#{cursor_flag}' 0
expect_key C73 s
tmux_wait_var '#{cursor_flag}' 1

# Scrolling rows 10-24 up: the text and its colours move together.
expect_key C72 r
expect_key C72 r
expect_key C72 r
for row in 10 11 23 24; do
  want="ROW $((row + 3))"
  [[ $(tmux_row "$row" | sed 's/ *$//') == "$want" ]] ||
    fail "after three scrolls row $row should show \"$want\": \"$(tmux_row "$row")\""
  want_bg=$((row % 2 == 1 ? 44 : 41))
  [[ $(tmux_screen_esc | sed -n "${row}p") == *"${want_bg}m"* ]] ||
    fail "after three scrolls row $row should have background ESC[${want_bg}m: $(tmux_screen_esc | sed -n "${row}p")"
done

# Another program gets the terminal as it was found (normal screen, echo,
# line editing) and gives it back; then the screen is drawn again.
tmux_keys o
tmux_wait_for RELEASED
tmux_wait_var '#{alternate_on}' 0
tmux_keys hello
tmux_wait_for hello
keys_seen=$((keys_seen + 1))
tmux_keys Enter
tmux_wait_var '#{alternate_on}' 1
tmux_wait_for "n=$keys_seen last=C6F"
[[ $(tmux_row 1) == "$want_glyphs" ]] || fail "after Reclaim the screen is not drawn again: $(tmux_row 1)"
expect_key E48 Up

# Keys typed while the program is busy: 15 wait, the rest are dropped (with
# the bell). Keys that come while it waits, a paste, are all kept.
tmux_keys w
tmux_wait_for BUSY
tmux_keys -l "$(printf 'x%.0s' {1..30})"
keys_seen=$((keys_seen + 1 + 15))
tmux_row_becomes 6 "n=$keys_seen last=C78" 3 ||
  fail "30 keys typed ahead: 15 should arrive, the program shows \"$(tmux_row 6)\""
sleep 0.3
[[ $(tmux_row 6) == "n=$keys_seen last=C78" ]] || fail "more than 15 typed-ahead keys arrived: $(tmux_row 6)"
tmux_keys -l "$(printf 'y%.0s' {1..30})"
keys_seen=$((keys_seen + 30))
tmux_row_becomes 6 "n=$keys_seen last=C79" 3 ||
  fail "a paste of 30 keys should arrive whole, the program shows \"$(tmux_row 6)\""

# Waiting for a key uses no processor time.
pid=$(prog_pid)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 1
after=$(ticks)
((after - before <= 5)) || fail "waiting for a key used $((after - before)) clock ticks in one second"

# --- Ends ---------------------------------------------------------------------
tmux_keys q
expect_restored "q" 0

start_prog ""
kill -TERM "$(prog_pid)"
expect_restored "SIGTERM" 143

start_prog ""
kill -HUP "$(prog_pid)"
expect_restored "SIGHUP" 129

start_prog ""
tmux_keys C-c
expect_restored "Ctrl+C" 0

# --- Blinking instead of bright backgrounds; monochrome ------------------------
start_prog "" --blink
colours=$(tmux_screen_esc | sed -n 2p)
[[ $colours == *$'\e[5m'* && $colours == *"44m9"* && $colours != *"104m"* ]] ||
  fail "with bit 7 blinking, backgrounds 8-F should blink on dark colours: $colours"
tmux_keys q
expect_restored "q" 0

start_prog "NO_COLOR=1"
screen_esc=$(tmux_screen_esc | sed -n 1,3p)
grep -Eq $'\e\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7])(;|m)' <<<"$screen_esc" &&
  fail "NO_COLOR is set, yet colours are shown: $screen_esc"
# A cell's character after SGR escapes that turn the attribute on.
shown_with() {
  local sgr=$1 ch=$2
  grep -Eq $'\e\\[([0-9;]*;)?'"$sgr"$'(;[0-9;]*)?m(\e\\[[0-9;]*m)*'"$ch" <<<"$mono"
}
mono=$(tmux_screen_esc | sed -n 3p)
shown_with 1 B && shown_with 4 U && shown_with 7 R ||
  fail "monochrome attributes: 0x0F bold, 0x01 underline, 0x70 reverse expected: $mono"
tmux_keys q
expect_restored "q" 0

# --- Other terminal descriptions ----------------------------------------------
# 8 colours: bright backgrounds fall back to the dark ones, bright text to bold.
start_prog "TERM=xterm"
colours=$(tmux_screen_esc | sed -n 2p)
[[ $colours == *"44m9"* && $colours != *"10"[0-7]m* && $(tmux_row 1) == "$want_glyphs" ]] ||
  fail "with 8 colours, backgrounds 8-F should be shown dark: $colours"
tmux_keys q
expect_restored "q with 8 colours" 0

# A terminal without colours is a monochrome display.
start_prog "TERM=xterm-mono"
mono=$(tmux_screen_esc | sed -n 3p)
shown_with 1 B && shown_with 4 U && shown_with 7 R ||
  fail "xterm-mono: monochrome attributes expected: $mono"
tmux_keys q
expect_restored "q on xterm-mono" 0

# Whatever the description says, the keys tmux (an xterm) sends still arrive.
for term in rxvt-unicode-256color screen-256color tmux-256color linux vt220; do
  start_prog "TERM=$term"
  keys_seen=0
  expect_key E48 Up
  expect_key E47 Home
  expect_key E4F End
  expect_key E3B F1
  expect_key E3F F5
  expect_key E54 S-F1
  expect_key E73 C-Left
  expect_key E84 C-PPage
  expect_key E2E M-c
  expect_key C1B Escape
  expect_key C08 BSpace
  tmux_keys q
  expect_restored "q on $term" 0
done

# A description the terminal database does not know: the program refuses
# the terminal and ends with status 1, with nothing left to report (in the
# sanitizer build, no leak).
tmux_start "TERM=no-such-terminal '$prog'; echo \"EXIT=\$?\"; exec sleep 3600"
tmux_wait_for "EXIT="
tmux_screen | grep -qx "EXIT=1" || fail "an unknown TERM should end with status 1: $(tmux_screen | grep EXIT=)"
tmux_screen | grep -q "Sanitizer" && fail "an unknown TERM makes a sanitizer report"

# --- Ctrl+Z and fg, in an interactive shell ------------------------------------
tmux_start "PS1='$ ' exec bash --norc --noprofile -i"
tmux_wait_for '$'
tmux_keys "'$prog'" Enter
tmux_wait_for READY
keys_seen=0
expect_key E48 Up
tmux_keys C-z
tmux_wait_for "Stopped"
tmux_wait_var '#{alternate_on}' 0
[[ $(tmux_var '#{cursor_flag}') == 1 ]] || fail "while stopped the cursor is hidden"
tmux_keys fg Enter
tmux_wait_var '#{alternate_on}' 1
tmux_wait_for "n=1 last=E48"
[[ $(tmux_row 1) == "$want_glyphs" ]] || fail "after fg the screen is not as it was: $(tmux_row 1)"
expect_key E50 Down
tmux_keys q
tmux_wait_var '#{alternate_on}' 0

echo "PASS: terminal keys, screen and restoring"
