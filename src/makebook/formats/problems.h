// The problems that a Markdown document may have many times over (characters
// without a glyph, hidden "~", links to no heading), gathered
// while it is laid out and told once a kind: at the first place, with how
// many places there are. Told verbosely, every place gets its own message.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "makebook/source/diagnostics.h"

namespace makebook {

enum class ProblemKind : unsigned char {
  kLeftOut,        // a character without a glyph that shows nothing in its place
  kQuestionMark,   // a letter without a glyph, shown as "?"
  kHiddenTilde,    // "~" in text, which the reader does not see
  kUnknownAnchor,  // a link to "#anchor" that names no heading
};
inline constexpr size_t kProblemKinds = 4;

struct ProblemPlace {
  int line = 0;
  int column = 0;    // 0: the line as a whole
  std::string what;  // the character or the anchor, as the message names it
  size_t count = 1;  // how many times the problem stands there
};

struct Problems {
  std::array<std::vector<ProblemPlace>, kProblemKinds> places;  // by kind
};

void NoteProblem(Problems& problems, ProblemKind kind, ProblemPlace place);

// The warnings: for each kind, one at its first place that counts them all,
// or, verbose or for a kind found once, one at every place.
void TellProblems(const Problems& problems, bool verbose, std::vector<Diagnostic>& out);

}  // namespace makebook
