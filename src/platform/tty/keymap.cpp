#include "platform/tty/keymap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "codepage/unicode.h"
#include "platform/key_codes.h"

namespace platform::tty {
namespace {

using keys::AltF, keys::CtrlF, keys::F, keys::ShiftF;
using keys::kBackspace, keys::kCtrl2, keys::kEnter, keys::kShiftTab;
using keys::kCtrlDown, keys::kCtrlEnd, keys::kCtrlHome, keys::kCtrlLeft, keys::kCtrlPgDn,
    keys::kCtrlPgUp, keys::kCtrlRight, keys::kCtrlUp;
using keys::kDel, keys::kDown, keys::kEnd, keys::kHome, keys::kIns, keys::kLeft, keys::kPgDn,
    keys::kPgUp, keys::kRight, keys::kUp;
constexpr auto Ext = keys::Extended;
constexpr auto Chr = keys::Char;

constexpr NamedKey kTerminfoKeys[] = {
    {"kcuu1", kUp},
    {"kcud1", kDown},
    {"kcub1", kLeft},
    {"kcuf1", kRight},
    {"kpp", kPgUp},
    {"knp", kPgDn},
    {"khome", kHome},
    {"kend", kEnd},
    {"kich1", kIns},
    {"kdch1", kDel},
    {"kcbt", kShiftTab},
    {"kbs", kBackspace},
    {"kent", kEnter},
    // The keypad's corners and sides, where the description names them.
    {"ka1", kHome},
    {"ka3", kPgUp},
    {"kc1", kEnd},
    {"kc3", kPgDn},
    {"ka2", kUp},
    {"kc2", kDown},
    {"kb1", kLeft},
    {"kb3", kRight},
    {"kpADD", Chr('+')},
    {"kpSUB", Chr('-')},
    {"kpMUL", Chr('*')},
    {"kpDIV", Chr('/')},
    // F1-F12; kf13-kf24 are F1-F12 with Shift, kf25-kf36 with Ctrl, kf49-kf60 with Alt.
    {"kf1", F(1)},
    {"kf2", F(2)},
    {"kf3", F(3)},
    {"kf4", F(4)},
    {"kf5", F(5)},
    {"kf6", F(6)},
    {"kf7", F(7)},
    {"kf8", F(8)},
    {"kf9", F(9)},
    {"kf10", F(10)},
    {"kf11", F(11)},
    {"kf12", F(12)},
    {"kf13", ShiftF(1)},
    {"kf14", ShiftF(2)},
    {"kf15", ShiftF(3)},
    {"kf16", ShiftF(4)},
    {"kf17", ShiftF(5)},
    {"kf18", ShiftF(6)},
    {"kf19", ShiftF(7)},
    {"kf20", ShiftF(8)},
    {"kf21", ShiftF(9)},
    {"kf22", ShiftF(10)},
    {"kf23", ShiftF(11)},
    {"kf24", ShiftF(12)},
    {"kf25", CtrlF(1)},
    {"kf26", CtrlF(2)},
    {"kf27", CtrlF(3)},
    {"kf28", CtrlF(4)},
    {"kf29", CtrlF(5)},
    {"kf30", CtrlF(6)},
    {"kf31", CtrlF(7)},
    {"kf32", CtrlF(8)},
    {"kf33", CtrlF(9)},
    {"kf34", CtrlF(10)},
    {"kf35", CtrlF(11)},
    {"kf36", CtrlF(12)},
    {"kf49", AltF(1)},
    {"kf50", AltF(2)},
    {"kf51", AltF(3)},
    {"kf52", AltF(4)},
    {"kf53", AltF(5)},
    {"kf54", AltF(6)},
    {"kf55", AltF(7)},
    {"kf56", AltF(8)},
    {"kf57", AltF(9)},
    {"kf58", AltF(10)},
    {"kf59", AltF(11)},
    {"kf60", AltF(12)},
    // Ctrl with the cursor block (xterm extensions: 5 is the Ctrl modifier).
    {"kLFT5", kCtrlLeft},
    {"kRIT5", kCtrlRight},
    {"kUP5", kCtrlUp},
    {"kDN5", kCtrlDown},
    {"kHOM5", kCtrlHome},
    {"kEND5", kCtrlEnd},
    {"kPRV5", kCtrlPgUp},
    {"kNXT5", kCtrlPgDn},
    // Shift with the cursor block gives the plain keys, as on the PC.
    {"kLFT", kLeft},
    {"kRIT", kRight},
    {"kri", kUp},
    {"kind", kDown},
    {"kUP", kUp},
    {"kDN", kDown},
    {"kHOM", kHome},
    {"kEND", kEnd},
    {"kPRV", kPgUp},
    {"kNXT", kPgDn},
    {"kIC", kIns},
    {"kDC", kDel},
};

constexpr SequenceKey kCommonSequences[] = {
    // Cursor keys in normal and in application mode.
    {"\x1b[A", kUp},
    {"\x1b[B", kDown},
    {"\x1b[C", kRight},
    {"\x1b[D", kLeft},
    {"\x1bOA", kUp},
    {"\x1bOB", kDown},
    {"\x1bOC", kRight},
    {"\x1bOD", kLeft},
    // Home and End: xterm in both modes, the VT220 style of tmux and screen, rxvt.
    {"\x1b[H", kHome},
    {"\x1b[F", kEnd},
    {"\x1bOH", kHome},
    {"\x1bOF", kEnd},
    {"\x1b[1~", kHome},
    {"\x1b[4~", kEnd},
    {"\x1b[7~", kHome},
    {"\x1b[8~", kEnd},
    {"\x1b[2~", kIns},
    {"\x1b[3~", kDel},
    {"\x1b[5~", kPgUp},
    {"\x1b[6~", kPgDn},
    {"\x1b[Z", kShiftTab},
    {"\x1bOM", kEnter},
    // F1-F12: xterm, the older VT100 style of rxvt, the Linux console.
    {"\x1bOP", F(1)},
    {"\x1bOQ", F(2)},
    {"\x1bOR", F(3)},
    {"\x1bOS", F(4)},
    {"\x1b[11~", F(1)},
    {"\x1b[12~", F(2)},
    {"\x1b[13~", F(3)},
    {"\x1b[14~", F(4)},
    {"\x1b[[A", F(1)},
    {"\x1b[[B", F(2)},
    {"\x1b[[C", F(3)},
    {"\x1b[[D", F(4)},
    {"\x1b[[E", F(5)},
    {"\x1b[15~", F(5)},
    {"\x1b[17~", F(6)},
    {"\x1b[18~", F(7)},
    {"\x1b[19~", F(8)},
    {"\x1b[20~", F(9)},
    {"\x1b[21~", F(10)},
    {"\x1b[23~", F(11)},
    {"\x1b[24~", F(12)},
    // xterm's modified function keys: ;2 Shift, ;5 Ctrl, ;3 Alt.
    {"\x1b[1;2P", ShiftF(1)},
    {"\x1b[1;2Q", ShiftF(2)},
    {"\x1b[1;2R", ShiftF(3)},
    {"\x1b[1;2S", ShiftF(4)},
    {"\x1b[15;2~", ShiftF(5)},
    {"\x1b[17;2~", ShiftF(6)},
    {"\x1b[18;2~", ShiftF(7)},
    {"\x1b[19;2~", ShiftF(8)},
    {"\x1b[20;2~", ShiftF(9)},
    {"\x1b[21;2~", ShiftF(10)},
    {"\x1b[23;2~", ShiftF(11)},
    {"\x1b[24;2~", ShiftF(12)},
    {"\x1b[1;5P", CtrlF(1)},
    {"\x1b[1;5Q", CtrlF(2)},
    {"\x1b[1;5R", CtrlF(3)},
    {"\x1b[1;5S", CtrlF(4)},
    {"\x1b[15;5~", CtrlF(5)},
    {"\x1b[17;5~", CtrlF(6)},
    {"\x1b[18;5~", CtrlF(7)},
    {"\x1b[19;5~", CtrlF(8)},
    {"\x1b[20;5~", CtrlF(9)},
    {"\x1b[21;5~", CtrlF(10)},
    {"\x1b[23;5~", CtrlF(11)},
    {"\x1b[24;5~", CtrlF(12)},
    {"\x1b[1;3P", AltF(1)},
    {"\x1b[1;3Q", AltF(2)},
    {"\x1b[1;3R", AltF(3)},
    {"\x1b[1;3S", AltF(4)},
    {"\x1b[15;3~", AltF(5)},
    {"\x1b[17;3~", AltF(6)},
    {"\x1b[18;3~", AltF(7)},
    {"\x1b[19;3~", AltF(8)},
    {"\x1b[20;3~", AltF(9)},
    {"\x1b[21;3~", AltF(10)},
    {"\x1b[23;3~", AltF(11)},
    {"\x1b[24;3~", AltF(12)},
    // Ctrl with the cursor block: xterm, then rxvt.
    {"\x1b[1;5D", kCtrlLeft},
    {"\x1b[1;5C", kCtrlRight},
    {"\x1b[1;5A", kCtrlUp},
    {"\x1b[1;5B", kCtrlDown},
    {"\x1b[1;5H", kCtrlHome},
    {"\x1b[1;5F", kCtrlEnd},
    {"\x1b[5;5~", kCtrlPgUp},
    {"\x1b[6;5~", kCtrlPgDn},
    {"\x1bOd", kCtrlLeft},
    {"\x1bOc", kCtrlRight},
    {"\x1bOa", kCtrlUp},
    {"\x1bOb", kCtrlDown},
    {"\x1b[7^", kCtrlHome},
    {"\x1b[8^", kCtrlEnd},
    {"\x1b[5^", kCtrlPgUp},
    {"\x1b[6^", kCtrlPgDn},
};

// Alt scan codes of the letters A-Z (the rows of the PC keyboard: Q=0x10 ...).
constexpr std::array<uint8_t, 26> kAltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr char32_t kEscChar = 0x1B;
constexpr char32_t kDelete = 0x7F;
constexpr size_t kLongestSequence = 32;

bool IsChar(const Input& in, char32_t ch) {
  return in.kind == Input::Kind::kChar && in.ch == ch;
}
bool InRange(const Input& in, char32_t low, char32_t high) {
  return in.kind == Input::Kind::kChar && in.ch >= low && in.ch <= high;
}

EscapeOutcome Done(std::optional<Key> key) {
  return {EscapeOutcome::Kind::kDone, key};
}
EscapeOutcome KeepLast(std::optional<Key> key) {
  return {EscapeOutcome::Kind::kDoneKeepLast, key};
}
constexpr EscapeOutcome kNeedMore{EscapeOutcome::Kind::kNeedMore, std::nullopt};

// ESC [ parameters (0x30-0x3F), intermediates (0x20-0x2F), a final byte (0x40-0x7E).
EscapeOutcome DecodeControlSequence(std::span<const Input> after, bool nothing_more) {
  for (size_t i = 1; i < after.size(); ++i) {
    if (InRange(after[i], 0x40, 0x7E)) return Done(std::nullopt);
    if (!InRange(after[i], 0x20, 0x3F)) return KeepLast(std::nullopt);
  }
  if (nothing_more || after.size() >= kLongestSequence) return Done(std::nullopt);
  return kNeedMore;
}

// ESC O and one character: a keypad or function key nobody described.
EscapeOutcome DecodeShiftedSequence(std::span<const Input> after, bool nothing_more) {
  if (after.size() == 1) return nothing_more ? Done(AltKeyOf('O')) : kNeedMore;
  if (InRange(after[1], 0x20, 0x7E)) return Done(std::nullopt);
  return KeepLast(AltKeyOf('O'));
}

// The places of the names of kTerminfoKeys and of the sequences of
// kCommonSequences, in tables hashed when the program is compiled, so that
// start-up finds a name or a sequence in a step or two.
constexpr uint32_t Hash(std::string_view text) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

template <size_t kSlots>
class HashedPlaces {
 public:
  // Twice the slots of the entries at least, so that probes stay short.
  template <typename Entries, typename Text>
  constexpr HashedPlaces(const Entries& entries, Text text) {
    static_assert(kSlots >= 2 * std::size(Entries{}));
    slots_.fill(-1);
    for (size_t i = 0; i < std::size(entries); ++i) {
      size_t slot = Hash(text(entries[i])) % kSlots;
      while (slots_[slot] >= 0) slot = (slot + 1) % kSlots;
      slots_[slot] = static_cast<int16_t>(i);
    }
  }
  // The place of the entry whose text is `wanted`, or -1.
  template <typename Entries, typename Text>
  int Find(const Entries& entries, Text text, std::string_view wanted) const {
    for (size_t slot = Hash(wanted) % kSlots;; slot = (slot + 1) % kSlots) {
      const int place = slots_[slot];
      if (place < 0 || text(entries[static_cast<size_t>(place)]) == wanted) return place;
    }
  }

 private:
  std::array<int16_t, kSlots> slots_{};
};

constexpr auto kNameOf = [](const NamedKey& entry) { return std::string_view(entry.capability); };
constexpr auto kSequenceOf = [](const SequenceKey& entry) {
  return std::string_view(entry.sequence);
};
constexpr HashedPlaces<256> kNamePlaces(kTerminfoKeys, kNameOf);

// The common sequences in the order of their bytes, as the key decoder
// looks them up.
constexpr auto kSequencesInOrder = [] {
  std::array<SequenceKey, std::size(kCommonSequences)> sequences{};
  std::copy(std::begin(kCommonSequences), std::end(kCommonSequences), sequences.begin());
  std::sort(sequences.begin(), sequences.end(), [](const SequenceKey& a, const SequenceKey& b) {
    return std::string_view(a.sequence) < std::string_view(b.sequence);
  });
  return sequences;
}();
constexpr HashedPlaces<256> kSequencePlaces(kSequencesInOrder, kSequenceOf);

}  // namespace

std::span<const NamedKey> TerminfoKeys() {
  return kTerminfoKeys;
}

int TerminfoKeyIndex(std::string_view capability) {
  return kNamePlaces.Find(kTerminfoKeys, kNameOf, capability);
}

std::span<const SequenceKey> CommonSequences() {
  return kCommonSequences;
}

std::optional<Key> KeyOfSequence(const char* sequence) {
  for (const SequenceKey& entry : kCommonSequences) {
    if (std::strcmp(entry.sequence, sequence) == 0) return entry.key;
  }
  return std::nullopt;
}

std::vector<ByteSequenceKey> KeySequenceTable(std::span<const ByteSequenceKey> described) {
  std::vector<ByteSequenceKey> table;
  table.reserve(kSequencesInOrder.size() + described.size());
  for (const SequenceKey& entry : kSequencesInOrder) table.push_back({entry.sequence, entry.key});
  // A described sequence among the common ones takes its place; the others
  // (few, if any; a description may give two keys one sequence) are put in
  // order among them at the end.
  std::vector<ByteSequenceKey> added;
  for (const ByteSequenceKey& entry : described) {
    const int common = kSequencePlaces.Find(kSequencesInOrder, kSequenceOf, entry.sequence);
    if (common >= 0) {
      table[static_cast<size_t>(common)].key = entry.key;
      continue;
    }
    auto same = std::find_if(added.begin(), added.end(), [&](const ByteSequenceKey& known) {
      return known.sequence == entry.sequence;
    });
    if (same != added.end()) {
      same->key = entry.key;
    } else {
      added.push_back(entry);
    }
  }
  for (ByteSequenceKey& entry : added) {
    const auto place = std::upper_bound(
        table.begin(), table.end(), entry,
        [](const ByteSequenceKey& a, const ByteSequenceKey& b) { return a.sequence < b.sequence; });
    table.insert(place, std::move(entry));
  }
  return table;
}

std::optional<Key> KeyOfChar(char32_t ch) {
  if (ch == kDelete) return kBackspace;
  if (ch == 0) return kCtrl2;
  std::optional<uint8_t> code = codepage::UnicodeToCp437(ch);
  // The glyphs of the control codes (☺ is 0x01, ⌂ 0x7F) type nothing: the PC
  // keyboard gives those codes only as Ctrl keys, and a pasted ☺ is no Ctrl+A.
  if (!code || (ch >= 0x80 && *code < 0x80)) return std::nullopt;
  return Chr(*code);
}

std::optional<Key> AltKeyOf(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return Ext(kAltLetters[ch - 'a']);
  if (ch >= 'A' && ch <= 'Z') return Ext(kAltLetters[ch - 'A']);
  if (ch >= '1' && ch <= '9') return Ext(0x78 + static_cast<int>(ch - '1'));
  if (ch == '0') return Ext(0x81);
  if (ch == '-') return Ext(0x82);
  if (ch == '=') return Ext(0x83);
  return std::nullopt;
}

EscapeOutcome DecodeEscape(std::span<const Input> after, bool nothing_more) {
  if (after.empty()) return nothing_more ? Done(Chr(kEscChar)) : kNeedMore;
  const Input& first = after[0];
  // ESC before a recognised key (Alt with that key): the key.
  if (first.kind == Input::Kind::kKey) return Done(first.key);
  if (first.kind == Input::Kind::kResize) return KeepLast(Chr(kEscChar));
  if (IsChar(first, kEscChar)) return KeepLast(Chr(kEscChar));
  if (IsChar(first, '[')) return DecodeControlSequence(after, nothing_more);
  if (IsChar(first, 'O')) return DecodeShiftedSequence(after, nothing_more);
  return Done(AltKeyOf(first.ch));
}

}  // namespace platform::tty
