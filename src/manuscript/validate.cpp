// Validate: every broken invariant of an image, named by field and entry.
#include <algorithm>
#include <string>

#include "manuscript/block_reader.h"
#include "manuscript/manuscript.h"

namespace manuscript {

using internal::TableByte;
using internal::TableWord;

namespace {

using Problems = std::vector<Problem>;

void Add(Problems& problems, std::string field, int entry, std::string message) {
  problems.push_back({std::move(field), entry, std::move(message)});
}

// Checks the value of a count field against its room; returns the count the
// viewer uses.
size_t CheckCount(Problems& problems, const char* field, size_t count, size_t max) {
  if (count > max) {
    Add(problems, field, 0, "is " + std::to_string(count) + ", above " + std::to_string(max));
  }
  return std::min(count, max);
}

// Looks only at the length byte stored at the offset, not at the characters. A length equal to the
// room passes; entry is 0 for a field that is not an array.
void CheckString(std::span<const uint8_t> block, Problems& problems, const char* field, int entry,
                 size_t offset, size_t room) {
  const size_t length = TableByte(block, offset);
  if (length > room) {
    Add(problems, field, entry,
        "length " + std::to_string(length) + " exceeds its room of " + std::to_string(room));
  }
}

// Needs a block of at least kTextSize bytes, which Validate has made sure of. One backward search
// for the last line end serves every entry, instead of a forward search per line.
void CheckLineIndex(std::span<const uint8_t> block, Problems& problems, size_t lines) {
  const auto text = block.first(layout::kTextSize);
  const auto last_end = std::find(text.rbegin(), text.rend(), layout::kLineEnd);
  // Offsets at or before the last line end of the text have a line end after them.
  const size_t ends_before = static_cast<size_t>(text.rend() - last_end);
  for (size_t k = 1; k <= lines; ++k) {
    const size_t offset = TableWord(block, layout::LineIndexAt(k));
    if (offset >= layout::kTextSize) {
      Add(problems, "LineIndex", static_cast<int>(k),
          "offset " + std::to_string(offset) + " lies outside the text (0 to " +
              std::to_string(layout::kTextSize - 1) + ")");
    } else if (offset >= ends_before) {
      Add(problems, "LineIndex", static_cast<int>(k),
          "offset " + std::to_string(offset) + " has no line end (0x0D) after it in the text");
    }
  }
}

// Starts must rise strictly, which is the order SectionOf depends on. The range and order tests
// are independent, so one entry can yield two problems.
void CheckSectionTable(std::span<const uint8_t> block, Problems& problems, size_t sections,
                       size_t lines) {
  size_t previous = 0;
  for (size_t i = 1; i <= sections; ++i) {
    const size_t line = TableWord(block, layout::SectionTableAt(i));
    if (line < 1 || line > lines) {
      Add(problems, "SectionTable", static_cast<int>(i),
          "line " + std::to_string(line) + " lies outside the lines 1 to " + std::to_string(lines));
    }
    // The first entry has no predecessor; without the i > 1 test a first line of 0 would also be
    // reported as not coming after an entry 0.
    if (i > 1 && line <= previous) {
      Add(problems, "SectionTable", static_cast<int>(i),
          "line " + std::to_string(line) + " does not come after entry " + std::to_string(i - 1) +
              " (line " + std::to_string(previous) + ")");
    }
    // Taken over even when the entry was bad: with 40 lines and entries 1, 50, 10, entry 2 is out
    // of range and entry 3 is then reported for not coming after 50.
    previous = line;
  }
}

}  // namespace

// Reads the raw block rather than going through Open and the accessors, whose clamping and
// empty-book substitute would hide the very faults looked for here. An empty result means that no
// check failed.
std::vector<Problem> Validate(std::span<const uint8_t> block) {
  Problems problems;
  if (block.size() != layout::kBlockSize) {
    Add(problems, "block", 0,
        "is " + std::to_string(block.size()) + " bytes, not " + std::to_string(layout::kBlockSize));
    // The checks below use offsets that assume a full block, so a wrong size ends the work with
    // this single problem.
    return problems;
  }

  const size_t line_count = TableWord(block, layout::kLineCount);
  if (line_count == 0) Add(problems, "LineCount", 0, "is 0; a book has at least one line");
  // Worked out before the section table is checked, because section starts are measured against
  // it. If it is 0, every section entry counts as outside the book.
  const size_t lines = CheckCount(problems, "LineCount", line_count, layout::kLineMax);
  CheckLineIndex(block, problems, lines);

  const size_t sections = CheckCount(
      problems, "SectionCount", TableByte(block, layout::kSectionCount), layout::kSectionTableMax);
  CheckSectionTable(block, problems, sections, lines);
  const size_t names =
      CheckCount(problems, "SectionNameCount", TableByte(block, layout::kSectionNameCount),
                 layout::kSectionNameMax);
  const size_t titles = CheckCount(
      problems, "MenuTitleCount", TableByte(block, layout::kMenuTitleCount), layout::kMenuTitleMax);
  const size_t info = CheckCount(problems, "InfoLineCount",
                                 TableByte(block, layout::kInfoLineCount), layout::kInfoLineMax);

  CheckString(block, problems, "RunningTitle", 0, layout::kRunningTitle, layout::kTitleRoom);
  // Only the entries within the count are checked; what lies in unused slots is not reported.
  for (size_t k = 1; k <= titles; ++k) {
    CheckString(block, problems, "MenuTitles", static_cast<int>(k), layout::MenuTitleAt(k),
                layout::kMenuTitleRoom);
  }
  for (size_t i = 1; i <= names; ++i) {
    CheckString(block, problems, "SectionNames", static_cast<int>(i), layout::SectionNameAt(i),
                layout::kSectionNameRoom);
  }
  for (size_t i = 1; i <= info; ++i) {
    CheckString(block, problems, "InfoLines", static_cast<int>(i), layout::InfoLineAt(i),
                layout::kInfoLineRoom);
  }
  return problems;
}

std::string DescribeProblem(const Problem& problem) {
  std::string where = problem.field;
  // Entry 0 marks a plain field and is left out, as in "LineCount: is 0; a book has at least one
  // line".
  if (problem.entry > 0) where += " entry " + std::to_string(problem.entry);
  return where + ": " + problem.message;
}

}  // namespace manuscript
