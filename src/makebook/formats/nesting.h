// Lists and block quotes nested deeper than any real document nests them,
// dissolved before the Markdown is parsed: the parser's cost grows with the
// depth of every piece of text it places, so a list item nested thousands
// deep with many words would take seconds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace makebook {

inline constexpr size_t kDeepestNesting = 100;

struct Flattened {
  std::string text;    // the Markdown, the deeper containers' markers taken out
  int first_line = 0;  // the first line that nests deeper than allowed; 0: none does
  size_t depth = 0;    // the deepest nesting found (at most, as lines are read here)
};

// The Markdown with every list item and block quote below the deepest
// level allowed dissolved into the one at that level: on each line that
// reaches below it, the markers, ">" and indentation that belong to the
// deeper containers are taken out, and their text stays, as a paragraph of
// the container at the deepest level. A Markdown that nests no deeper is
// returned unchanged, byte for byte. The depth is read from the start of
// each line as CommonMark reads containers (">", list markers, the
// indentation that continues an item, lazy continuation lines), erring on
// the deep side: a line is never read as shallower than the parser makes it.
Flattened FlattenedNesting(std::string_view markdown, size_t deepest = kDeepestNesting);

}  // namespace makebook
