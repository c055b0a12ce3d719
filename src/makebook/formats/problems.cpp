/*
 * Gathers the layout's problems in one list per kind and turns each list into warnings.
 * NoteProblem appends a place to the list of its kind; TellProblems later sorts a copy of that
 * list by place and words it, either as one message that counts the places or as a message for
 * each. The two switches hold the wording, so a new kind needs a case in both of them.
 */
#include "makebook/formats/problems.h"

#include <algorithm>
#include <utility>

namespace makebook {
namespace {

constexpr std::string_view kTildeReason =
    "in a book \"~\" is the page-break mark, which the screen does not show and files leave out "
    "(printing begins a new page there)";
constexpr std::string_view kEveryPlace = "; --verbose names every one";

// Adds up the counts, not the places: one place with 3 "~" and another with 1 give 4.
size_t Total(const std::vector<ProblemPlace>& places) {
  size_t total = 0;
  for (const ProblemPlace& p : places) total += p.count;
  return total;
}

// The message of one place.
std::string AtOnePlace(ProblemKind kind, const ProblemPlace& p) {
  switch (kind) {
    case ProblemKind::kLeftOut:
      return p.what + " has no glyph in code page 437 and is left out";
    case ProblemKind::kQuestionMark:
      return p.what + " has no glyph in code page 437 and is shown as \"?\"";
    case ProblemKind::kHiddenTilde:
      return (p.count == 1
                  ? std::string("the reader will not see this \"~\": ")
                  : "the reader will not see these " + std::to_string(p.count) + " \"~\": ") +
             std::string(kTildeReason);
    case ProblemKind::kUnknownAnchor:
      return "the link to \"" + p.what + "\" names no heading of the book; its text stays, " +
             "without a note";
  }
  // Reached only by a value outside the enum.
  return {};
}

// The message at the first of many places, which counts them.
std::string AtTheFirst(ProblemKind kind, const std::vector<ProblemPlace>& places) {
  // The list must not be empty, since front() is read next; TellProblems skips empty ones.
  const std::string total = Grouped(Total(places));
  const ProblemPlace& first = places.front();
  switch (kind) {
    case ProblemKind::kLeftOut:
      return total +
             " characters have no glyph in code page 437 and are left out, the first here: " +
             first.what + std::string(kEveryPlace);
    case ProblemKind::kQuestionMark:
      return total +
             " characters have no glyph in code page 437 and are shown as \"?\", the first " +
             "here: " + first.what + std::string(kEveryPlace);
    case ProblemKind::kHiddenTilde:
      // Two numbers differ here: the total counts the marks, places.size() the places. The word
      // "lines" is right as long as a line's marks are noted as one place with a count.
      return "the reader will not see " + total + " \"~\" on " + Grouped(places.size()) +
             " lines, the first here: " + std::string(kTildeReason) +
             "; --verbose names every line";
    case ProblemKind::kUnknownAnchor:
      return total + " links name no heading of the book, the first here \"" + first.what +
             "\"; their texts stay, without notes" + std::string(kEveryPlace);
  }
  return {};
}

}  // namespace

// The kind is the index into the array, so the enum's values must run from 0 without gaps and stay
// below kProblemKinds.
void NoteProblem(Problems& problems, ProblemKind kind, ProblemPlace place) {
  problems.places[static_cast<size_t>(kind)].push_back(std::move(place));
}

void TellProblems(const Problems& problems, bool verbose, std::vector<Diagnostic>& out) {
  for (size_t k = 0; k < kProblemKinds; ++k) {
    std::vector<ProblemPlace> places = problems.places[k];
    if (places.empty()) continue;
    // A column of 0 sorts before the others on its line, and places at the same spot keep the
    // order in which they were noted.
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
      return std::pair(a.line, a.column) < std::pair(b.line, b.column);
    });
    const auto kind = static_cast<ProblemKind>(k);
    // The number of places decides, not their counts: a single place with 5 "~" still gets the
    // message of one place.
    if (!verbose && places.size() > 1) {
      out.push_back(
          {Diagnostic::Kind::kWarning, places[0].line, places[0].column, AtTheFirst(kind, places)});
      continue;
    }
    for (const ProblemPlace& p : places) {
      out.push_back({Diagnostic::Kind::kWarning, p.line, p.column, AtOnePlace(kind, p)});
    }
  }
}

}  // namespace makebook
