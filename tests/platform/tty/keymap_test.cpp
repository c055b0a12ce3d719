/*
 * Checks the tables and functions that turn what a terminal sends into PC keys. A capability name
 * or a byte sequence is looked up in a table, a single character goes through KeyOfChar or
 * AltKeyOf, and DecodeEscape settles what the inputs after an ESC amount to. KeySequenceTable
 * merges a terminal description's strings with the common sequences, and its tests count entries
 * relative to CommonSequences, so they hold when that list grows.
 */
#include "platform/tty/keymap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform::tty {
namespace {

// The flag is true and the number is a scan code, as in Ext(0x48) for the up arrow. The cast is
// needed because braces refuse to narrow an int.
constexpr Key Ext(int scan) {
  return Key{true, static_cast<uint8_t>(scan)};
}
// The flag is false and the number is the character's PC code, so é is Chr(0x82) and not its
// Unicode value 0xE9.
constexpr Key Chr(int ch) {
  return Key{false, static_cast<uint8_t>(ch)};
}

// Spells the ESC byte as text, so that a failure message shows ESC[A instead of moving the cursor
// of the terminal it is printed on.
std::string Printable(const char* sequence) {
  std::string text;
  for (const char* p = sequence; *p != '\0'; ++p)
    text += *p == '\x1b' ? std::string("ESC") : std::string(1, *p);
  return text;
}

std::optional<Key> KeyOfCapability(const char* name) {
  for (const NamedKey& entry : TerminfoKeys()) {
    if (std::strcmp(entry.capability, name) == 0) return entry.key;
  }
  return std::nullopt;
}

TEST(KeyMapTest, TerminfoKeysGiveThePcKeys) {
  struct Case {
    const char* capability;
    Key key;
  };
  // The function keys run in tens: kf13 to kf22 are 0x54 to 0x5D, kf25 to kf34 are 0x5E to 0x67
  // and kf49 to kf58 are 0x68 to 0x71. The cases take both ends of each run.
  const Case cases[] = {
      {"kcuu1", Ext(0x48)}, {"kcud1", Ext(0x50)}, {"kcub1", Ext(0x4B)}, {"kcuf1", Ext(0x4D)},
      {"kpp", Ext(0x49)},   {"knp", Ext(0x51)},   {"khome", Ext(0x47)}, {"kend", Ext(0x4F)},
      {"kich1", Ext(0x52)}, {"kdch1", Ext(0x53)}, {"kf1", Ext(0x3B)},   {"kf5", Ext(0x3F)},
      {"kf10", Ext(0x44)},  {"kf11", Ext(0x85)},  {"kf12", Ext(0x86)},  {"kcbt", Ext(0x0F)},
      {"kf13", Ext(0x54)},  {"kf17", Ext(0x58)},  {"kf22", Ext(0x5D)},  {"kf24", Ext(0x88)},
      {"kf25", Ext(0x5E)},  {"kf34", Ext(0x67)},  {"kf49", Ext(0x68)},  {"kf58", Ext(0x71)},
      {"kLFT5", Ext(0x73)}, {"kRIT5", Ext(0x74)}, {"kNXT5", Ext(0x76)}, {"kPRV5", Ext(0x84)},
      {"kHOM5", Ext(0x77)}, {"kEND5", Ext(0x75)}, {"kLFT", Ext(0x4B)},  {"kbs", Chr(8)},
      {"kent", Chr(13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capability);
    EXPECT_EQ(KeyOfCapability(c.capability), c.key);
  }
}

// Every name of the table is found at its place; names it lacks are not.
TEST(KeyMapTest, TerminfoKeyIndexFindsEachName) {
  const std::span<const NamedKey> keys = TerminfoKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i].capability);
    EXPECT_EQ(TerminfoKeyIndex(keys[i].capability), static_cast<int>(i));
  }
  // Near misses: kcuu stops short of kcuu1 and kcuu11 runs past it, so a comparison of beginnings
  // alone would be caught. The empty name and zzz sort before and after the others.
  for (const char* name : {"", "k", "kcuu", "kcuu11", "kf61", "cup", "zzz"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TerminfoKeyIndex(name), -1);
  }
}

TEST(KeyMapTest, CommonSequencesGiveThePcKeys) {
  struct Case {
    const char* sequence;
    Key key;
  };
  // One key has several spellings, such as ESC[H, ESC[1~ and ESC[7~ for Home. In the forms with a
  // semicolon the last number is 1 plus Shift 1, Alt 2 and Ctrl 4: ESC[1;5D is Ctrl+Left, 0x73,
  // and ESC[21;3~ is Alt+F10, 0x71.
  const Case cases[] = {
      {"\x1b[A", Ext(0x48)},     {"\x1bOA", Ext(0x48)},     {"\x1b[D", Ext(0x4B)},
      {"\x1b[1~", Ext(0x47)},    {"\x1b[4~", Ext(0x4F)},    {"\x1b[H", Ext(0x47)},
      {"\x1b[F", Ext(0x4F)},     {"\x1bOH", Ext(0x47)},     {"\x1bOF", Ext(0x4F)},
      {"\x1b[7~", Ext(0x47)},    {"\x1b[8~", Ext(0x4F)},    {"\x1b[2~", Ext(0x52)},
      {"\x1b[3~", Ext(0x53)},    {"\x1b[5~", Ext(0x49)},    {"\x1b[6~", Ext(0x51)},
      {"\x1bOP", Ext(0x3B)},     {"\x1b[11~", Ext(0x3B)},   {"\x1b[[A", Ext(0x3B)},
      {"\x1b[21~", Ext(0x44)},   {"\x1b[24~", Ext(0x86)},   {"\x1b[Z", Ext(0x0F)},
      {"\x1b[1;2P", Ext(0x54)},  {"\x1b[15;2~", Ext(0x58)}, {"\x1b[1;5P", Ext(0x5E)},
      {"\x1b[21;3~", Ext(0x71)}, {"\x1b[1;5D", Ext(0x73)},  {"\x1b[1;5C", Ext(0x74)},
      {"\x1b[5;5~", Ext(0x84)},  {"\x1b[6;5~", Ext(0x76)},  {"\x1bOd", Ext(0x73)},
      {"\x1bOc", Ext(0x74)},     {"\x1b[5^", Ext(0x84)},    {"\x1b[6^", Ext(0x76)},
      {"\x1bOM", Chr(13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.sequence));
    EXPECT_EQ(KeyOfSequence(c.sequence), c.key);
  }
  EXPECT_EQ(KeyOfSequence("\x1b[200~"), std::nullopt);
}

// A sequence that begins a longer one would make the longer one's key wait
// for the escape delay each time, and one listed twice would lose a key.
TEST(KeyMapTest, NoSequenceIsListedTwiceOrBeginsAnother) {
  std::vector<const char*> sequences;
  for (const SequenceKey& entry : CommonSequences()) sequences.push_back(entry.sequence);
  for (size_t i = 0; i < sequences.size(); ++i) {
    SCOPED_TRACE(Printable(sequences[i]));
    EXPECT_EQ(sequences[i][0], '\x1b');
    EXPECT_GE(std::strlen(sequences[i]), 2u);
    for (size_t j = 0; j < sequences.size(); ++j) {
      if (i == j) continue;
      // Comparing only the length of the first string finds equal strings as well as a first that
      // begins the second. The loops try every pair both ways round.
      EXPECT_NE(std::strncmp(sequences[i], sequences[j], std::strlen(sequences[i])), 0)
          << "a prefix of " << Printable(sequences[j]);
    }
  }
}

// The description's strings win over the common ones where they are the
// same sequence, and add the ones nobody lists.
TEST(KeyMapTest, TheDescriptionWinsInTheSequenceTable) {
  // ESC O M is a common sequence for Enter, so here it must change to + without a new entry;
  // ESC[1;6P is not a common one and adds an entry. Hence the size of the common list plus 1.
  const ByteSequenceKey described[] = {{"\x1bOM", Chr('+')}, {"\x1b[1;6P", Ext(0x68)}};
  const std::vector<ByteSequenceKey> table = KeySequenceTable(described);
  auto key_of = [&](const std::string& sequence) -> std::optional<Key> {
    std::optional<Key> found;
    for (const ByteSequenceKey& entry : table) {
      // The search goes on after a match, because stopping there would hide a second entry.
      if (entry.sequence != sequence) continue;
      EXPECT_FALSE(found) << Printable(sequence.c_str()) << " is listed twice";
      found = entry.key;
    }
    return found;
  };
  EXPECT_EQ(key_of("\x1bOM"), Chr('+'));
  EXPECT_EQ(key_of("\x1b[1;6P"), Ext(0x68));
  EXPECT_EQ(key_of("\x1b[A"), Ext(0x48));
  EXPECT_EQ(table.size(), CommonSequences().size() + 1);
}

// Two keys of a description with one sequence nobody else lists: the later
// one wins, and the sequence is listed once.
TEST(KeyMapTest, ADescribedSequenceGivenTwiceIsListedOnce) {
  const ByteSequenceKey described[] = {
      {"\x1b[99~", Chr('a')}, {"\x1b[98~", Chr('b')}, {"\x1b[99~", Chr('c')}};
  const std::vector<ByteSequenceKey> table = KeySequenceTable(described);
  EXPECT_EQ(table.size(), CommonSequences().size() + 2);
  int listed = 0;
  for (const ByteSequenceKey& entry : table) {
    if (entry.sequence != "\x1b[99~") continue;
    ++listed;
    EXPECT_EQ(entry.key, Chr('c'));
  }
  EXPECT_EQ(listed, 1);
}

TEST(KeyMapTest, TypedCharacters) {
  struct Case {
    char32_t ch;
    std::optional<Key> key;
  };
  // Both backspace and DEL give 8, and NUL gives the extended key 0x03, not a character 0. Letters
  // beyond ASCII are converted to the PC code page; the euro sign and U+4E00 have no place in it.
  const Case cases[] = {
      {U'a', Chr('a')},
      {U'Q', Chr('Q')},
      {U'~', Chr('~')},
      {U'\r', Chr(13)},
      {U'\t', Chr(9)},
      {U'\b', Chr(8)},
      {0x7F, Chr(8)},
      {0x01, Chr(1)},
      {0x00, Ext(0x03)},
      {U'é', Chr(0x82)},
      {U'Ü', Chr(0x9A)},
      {U'ß', Chr(0xE1)},
      {U'░', Chr(0xB0)},
      {U'€', std::nullopt},
      {U'\u4E00', std::nullopt},
      // Glyphs of the control codes are not typed keys: a pasted ☺ is no Ctrl+A.
      {U'☺', std::nullopt},
      {U'⌂', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(KeyOfChar(c.ch), c.key);
  }
}

TEST(KeyMapTest, AltKeysGiveThePcAltScanCodes) {
  // The letter rows of the PC keyboard: Q W E R T Y U I O P from 0x10,
  // A S D F G H J K L from 0x1E, Z X C V B N M from 0x2C.
  const struct {
    const char* letters;
    int first;
  } rows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
  int letters_seen = 0;
  for (const auto& row : rows) {
    for (int i = 0; row.letters[i] != '\0'; ++i, ++letters_seen) {
      char32_t letter = static_cast<char32_t>(row.letters[i]);
      SCOPED_TRACE(row.letters[i]);
      // Scan codes follow the keys along a row: t is at index 4 of the first, so Alt+T is 0x10 + 4
      // = 0x14. The capital must give the same key.
      EXPECT_EQ(AltKeyOf(letter), Ext(row.first + i));
      EXPECT_EQ(AltKeyOf(letter - 'a' + 'A'), Ext(row.first + i));
    }
  }
  EXPECT_EQ(letters_seen, 26);
  EXPECT_EQ(AltKeyOf(U'1'), Ext(0x78));
  EXPECT_EQ(AltKeyOf(U'9'), Ext(0x80));
  EXPECT_EQ(AltKeyOf(U'0'), Ext(0x81));
  EXPECT_EQ(AltKeyOf(U'-'), Ext(0x82));
  EXPECT_EQ(AltKeyOf(U'='), Ext(0x83));
  EXPECT_EQ(AltKeyOf(U'['), std::nullopt);
  EXPECT_EQ(AltKeyOf(U'\r'), std::nullopt);
}

// DecodeEscape gets the inputs after an ESC and whether nothing more is coming. kNeedMore asks for
// another input, kDone has used them all, and kDoneKeepLast leaves the last one to be handled
// again, since it was not part of the sequence. A kDone without a key means the input is
// swallowed.
TEST(KeyMapTest, WhatFollowsAnEscape) {
  using Kind = EscapeOutcome::Kind;
  auto c = [](int ch) { return InputOfChar(static_cast<char32_t>(ch)); };
  const Input kUpCode = InputOfKey(Ext(0x48));
  const Input kResize{Input::Kind::kResize, 0, {}};
  struct Case {
    const char* name;
    std::vector<Input> after;
    bool nothing_more;
    EscapeOutcome outcome;
  };
  // Digits are parameters and do not end a sequence, so after 40 of them only a limit on the
  // length can give kDone while more input may still come.
  const std::string long_parameters(40, '1');
  std::vector<Input> long_sequence{c('[')};
  for (char ch : long_parameters) long_sequence.push_back(c(ch));
  // ESC O can begin a sequence or be Alt+O, so it waits, and only when nothing more comes does it
  // become 0x10 + 8 = 0x18. A cut-off ESC [ has no Alt key to fall back on and gives nothing.
  const Case cases[] = {
      {"ESC alone, still waiting", {}, false, {Kind::kNeedMore, {}}},
      {"ESC alone is Esc", {}, true, {Kind::kDone, Chr(27)}},
      {"ESC c is Alt+C", {c('c')}, false, {Kind::kDone, Ext(0x2E)}},
      {"ESC C is Alt+C", {c('C')}, true, {Kind::kDone, Ext(0x2E)}},
      {"ESC 1 is Alt+1", {c('1')}, true, {Kind::kDone, Ext(0x78)}},
      {"ESC Enter is nothing", {c('\r')}, true, {Kind::kDone, {}}},
      {"ESC ESC: Esc, and the second ESC again", {c(27)}, false, {Kind::kDoneKeepLast, Chr(27)}},
      {"ESC before a known key: that key", {kUpCode}, false, {Kind::kDone, Ext(0x48)}},
      {"ESC before a resize: Esc, then the resize",
       {kResize},
       false,
       {Kind::kDoneKeepLast, Chr(27)}},
      {"ESC O waits for its key", {c('O')}, false, {Kind::kNeedMore, {}}},
      {"ESC O alone is Alt+O", {c('O')}, true, {Kind::kDone, Ext(0x18)}},
      {"ESC O and an unknown key is swallowed", {c('O'), c('Z')}, false, {Kind::kDone, {}}},
      {"ESC [ alone is nothing", {c('[')}, true, {Kind::kDone, {}}},
      {"ESC [ 2 0 0 waits for the rest",
       {c('['), c('2'), c('0'), c('0')},
       false,
       {Kind::kNeedMore, {}}},
      {"ESC [ 2 0 0 ~ is swallowed whole",
       {c('['), c('2'), c('0'), c('0'), c('~')},
       false,
       {Kind::kDone, {}}},
      {"ESC [ 1 ; 9 Z is swallowed whole",
       {c('['), c('1'), c(';'), c('9'), c('Z')},
       false,
       {Kind::kDone, {}}},
      {"a cut-off sequence is swallowed", {c('['), c('1'), c(';')}, true, {Kind::kDone, {}}},
      {"a sequence broken by ESC: the ESC again",
       {c('['), c('1'), c(27)},
       false,
       {Kind::kDoneKeepLast, {}}},
      {"a sequence broken by a key: the key again",
       {c('['), kUpCode},
       false,
       {Kind::kDoneKeepLast, {}}},
      {"an endless sequence ends", long_sequence, false, {Kind::kDone, {}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(DecodeEscape(test.after, test.nothing_more), test.outcome);
  }
}

}  // namespace
}  // namespace platform::tty
