// How the keys of a terminal become the keys of the PC keyboard: a
// character, or an extended key with its PC scan code (Up is {true, 0x48}).
// Nothing here talks to the terminal: the tables name terminfo capabilities
// and byte sequences, and the terminal backend feeds in what it reads.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace platform::tty {

// A key the terminal description names (terminfo capability, e.g. "kcuu1"
// or the xterm extension "kLFT5" for Ctrl+Left).
struct NamedKey {
  const char* capability;
  Key key;
};

// A byte sequence that common terminals (xterm and its kin, rxvt, the Linux
// console, tmux) send for a key, whether or not their description names it.
struct SequenceKey {
  const char* sequence;
  Key key;
};

std::span<const NamedKey> TerminfoKeys();
std::span<const SequenceKey> CommonSequences();

// The place of a capability name in TerminfoKeys(), or -1 when it names no
// key there.
int TerminfoKeyIndex(std::string_view capability);

// The PC key a sequence of CommonSequences() stands for.
std::optional<Key> KeyOfSequence(const char* sequence);

// A key sequence of this terminal: one of CommonSequences() or a string of
// its description.
struct ByteSequenceKey {
  std::string sequence;
  Key key;
};

// The sequences the terminal's keys may send: CommonSequences() and the
// ones its description names (`described`), which win where a sequence is
// the same; in the order of their bytes.
std::vector<ByteSequenceKey> KeySequenceTable(std::span<const ByteSequenceKey> described);

// A typed character: ASCII as itself, a character from U+0080 up as its
// code page 437 code from 0x80 up (the glyphs of the control codes, such as
// ☺, are no keys), DEL (the Backspace key of most terminals) as Backspace 8,
// NUL (Ctrl+@) as the extended key 3 that the PC gives for it; nothing for
// the rest.
std::optional<Key> KeyOfChar(char32_t ch);

// Alt with a letter (either case), a digit, '-' or '=', as the PC gives it:
// the Alt scan code (Alt+C is {true, 0x2E}). Nothing for other characters.
std::optional<Key> AltKeyOf(char32_t ch);

// One item of terminal input: a character, a key whose sequence was
// recognised, or a change of the terminal's size.
struct Input {
  enum class Kind { kChar, kKey, kResize } kind = Kind::kChar;
  char32_t ch = 0;  // kChar
  Key key{};        // kKey
  friend bool operator==(const Input&, const Input&) = default;
};
inline Input InputOfChar(char32_t ch) {
  return Input{Input::Kind::kChar, ch, {}};
}
inline Input InputOfKey(Key key) {
  return Input{Input::Kind::kKey, 0, key};
}

// What an ESC and the input that came right after it make. kNeedMore: wait
// (briefly) for the next item. kDone: all of it is used up; key is the key
// it makes, or nothing when it was an escape sequence nobody knows, which is
// swallowed whole. kDoneKeepLast: the same, but the last item is not part of
// it and is to be read again as input of its own.
struct EscapeOutcome {
  enum class Kind { kNeedMore, kDone, kDoneKeepLast } kind = Kind::kNeedMore;
  std::optional<Key> key;
  friend bool operator==(const EscapeOutcome&, const EscapeOutcome&) = default;
};

// `after` is what followed the ESC so far; `nothing_more` says that no more
// input came within the escape delay. An ESC alone is Esc (27); ESC and a
// character at once is Alt+character.
EscapeOutcome DecodeEscape(std::span<const Input> after, bool nothing_more);

// How long the rest of an escape sequence may take to arrive, and how long
// an ESC waits before it counts as the Esc key.
inline constexpr int kEscapeDelayMs = 25;

}  // namespace platform::tty
