// Compression of text lines: an optimal parse with the fragment dictionary.
#include "makebook/source/compress.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "manuscript/dictionary.h"
#include "test_helpers.h"

namespace {

using makebook::CompressLine;
using makebook_test::Bytes;

// Expands the codes of a stored text line, as the decoder does.
std::string Expand(std::string_view stored) {
  std::string out;
  for (char c : stored) {
    const auto b = static_cast<uint8_t>(c);
    if (manuscript::IsFragmentCode(b)) {
      out += manuscript::Fragment(b);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The greedy parse that optimal parsing must never lose to: at each position
// the longest fragment that matches, else the byte itself.
size_t GreedyLength(std::string_view text) {
  size_t stored = 0;
  for (size_t i = 0; i < text.size(); ++stored) {
    size_t step = 1;
    for (int c = manuscript::kFirstFragmentCode; c <= manuscript::kLastFragmentCode; ++c) {
      const std::string_view f = manuscript::Fragment(static_cast<uint8_t>(c));
      if (text.substr(i).starts_with(f)) step = std::max(step, f.size());
    }
    i += step;
  }
  return stored;
}

TEST(CompressTest, GreedyLosesOnTour) {
  // Greedy takes "to" and then needs "u" and "r" alone; the optimal parse
  // keeps "t" and takes "our".
  EXPECT_EQ(GreedyLength("tour"), 3u);
  EXPECT_EQ(CompressLine("tour"), Bytes({'t', 0xC9}));
}

TEST(CompressTest, KnownEncodings) {
  const struct {
    const char* name;
    std::string text;
    std::string stored;
  } cases[] = {
      {"one six-character fragment", " will ", Bytes({0x7F})},
      {"fragments side by side", " the  the ", Bytes({0x84, 0x84})},
      {"no fragment", "xyz", "xyz"},
      {"empty line", "", ""},
      {"emphasis code splits a fragment", Bytes({' ', 't', 'h', 6, 'e', ' '}),
       Bytes({0xC4, 6, 0xDE})},
      {"tab is not blanks", Bytes({9, 9}), Bytes({9, 9})},
      {"screen-only prefix stays", "-C- the", Bytes({'-', 'C', '-', 0x97})},
      {"link prefix stays, link text is compressed", "[X:other]",
       Bytes({'[', 'X', ':', 0x95, ']'})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompressLine(c.text), c.stored);
  }
}

// Every line decodes back to its text and is never longer than greedy's.
TEST(CompressTest, NeverLongerThanGreedyAndDecodesBack) {
  std::vector<std::string> texts = {
      "This is a plain line: the words will be compressed with the fragment dictionary.",
      "Lines before the first section belong to section 1.",
      "You can read it there, and the other thing is that you will come to it in time.",
      "    indented     by many      blanks  .  The end.  It is.",
      "sent tour ear",
  };
  // Random texts made of pieces of fragments, where many parses compete.
  std::mt19937 random(7);
  const std::string_view pieces[] = {"th", "e", " ",  "ou", "r",  "in", "g",   "to", "an", "d", ".",
                                     "  ", "s", "ea", "t",  "on", "e ", "her", "er", "it", ","};
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    for (size_t k = random() % 24; k > 0; --k) text += pieces[random() % std::size(pieces)];
    texts.push_back(text);
  }
  size_t strictly_shorter = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string stored = CompressLine(text);
    EXPECT_EQ(Expand(stored), text);
    EXPECT_LE(stored.size(), GreedyLength(text));
    if (stored.size() < GreedyLength(text)) ++strictly_shorter;
  }
  EXPECT_GT(strictly_shorter, 0u);
}

}  // namespace
