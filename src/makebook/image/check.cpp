/*
 * Turns a manuscript block into the plain-text report of its fields and its health. ReportBlock
 * opens the block as a Manuscript, adds one item per field through the small text helpers, and
 * then appends the outcome of BrokenInvariants. The fields are read and printed before the
 * invariants are looked at, so a broken block still gets its full list of fields. Strings from the
 * block are CP437 and pass through Quoted to become UTF-8.
 */
#include "makebook/image/check.h"

#include <algorithm>
#include <string_view>

#include "makebook/source/diagnostics.h"
#include "makebook/source/utf8.h"
#include "manuscript/manuscript.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;

std::string Quoted(std::string_view cp437) {
  return "\"" + Cp437ToUtf8(cp437) + "\"";
}

// The stored value, and what it allows.
std::string PermissionText(const manuscript::Manuscript& m) {
  const bool print = manuscript::AllowsPrinting(m);
  const bool file = manuscript::AllowsFileOutput(m);
  const std::string_view name = print && file ? "print and file"
                                : print       ? "print"
                                : file        ? "file"
                                              : "none";
  return std::to_string(manuscript::OutputPermission(m)) + " (" + std::string(name) + ")";
}

// The line end is part of the item, so callers join items without adding separators.
std::string Item(std::string_view name, const std::string& value) {
  return std::string(name) + ": " + value + "\n";
}

std::string SectionList(const manuscript::Manuscript& m) {
  std::string out;
  const int names = manuscript::SectionNameCount(m);
  // The number of names and the number of sections are two separate fields of the block and may
  // disagree. The list runs to the larger one: with 2 names and 3 sections, row 3 reads "(no
  // name)".
  for (int i = 1; i <= std::max<int>(names, manuscript::SectionCount(m)); ++i) {
    out += "  " + std::to_string(i) + ". " +
           (i <= names ? Quoted(manuscript::SectionName(m, i)) : "(no name)") + ", from line " +
           std::to_string(manuscript::SectionStart(m, i)) + "\n";
  }
  return out;
}

std::string Titles(const manuscript::Manuscript& m) {
  std::string out = Item("title", Quoted(manuscript::RunningTitle(m)));
  out += Item("menu titles", std::to_string(manuscript::MenuTitleCount(m)));
  for (int k = 1; k <= manuscript::MenuTitleCount(m); ++k) {
    out += "  " + std::to_string(k) + ". " + Quoted(manuscript::MenuTitle(m, k)) + "\n";
  }
  return out;
}

}  // namespace

size_t TextBytesUsed(std::span<const uint8_t> block) {
  const manuscript::Manuscript m = manuscript::Open(block);
  const uint16_t lines = manuscript::LineCount(m);
  if (lines == 0) return 0;
  uint32_t last_start = 0;
  for (uint16_t k = 1; k <= lines; ++k) {
    // The line index is not assumed to ascend, so the furthest start is searched for rather than
    // taken from the last line.
    last_start = std::max<uint32_t>(last_start, manuscript::LineStart(m, k));
  }
  uint32_t end = last_start;
  while (end < layout::kTextSize && manuscript::TextByte(m, end) != layout::kLineEnd) ++end;
  // The added 1 counts the line end itself: a last line starting at 100 with its 0x0D at 120 gives
  // 121. When no line end is found the scan stops at the text size, and the minimum keeps the
  // result from going past it.
  return std::min<size_t>(end + 1, layout::kTextSize);
}

std::vector<std::string> BrokenInvariants(std::span<const uint8_t> block) {
  std::vector<std::string> out;
  for (const manuscript::Problem& p : manuscript::Validate(block)) {
    out.push_back(manuscript::DescribeProblem(p));
  }
  return out;
}

BlockReport ReportBlock(std::span<const uint8_t> block) {
  const manuscript::Manuscript m = manuscript::Open(block);
  std::string out;
  out += Item("lines", Grouped(manuscript::LineCount(m)));
  out += Item("text bytes", Grouped(TextBytesUsed(block)) + " of " + Grouped(layout::kTextSize));
  out += Item("sections", std::to_string(manuscript::SectionNameCount(m)));
  out += SectionList(m);
  out += Titles(m);
  out += Item("information lines", std::to_string(manuscript::InfoLineCount(m)));
  out += Item("margin", std::to_string(manuscript::LeftMargin(m)));
  out += Item("colours", std::to_string(manuscript::ColourScheme(m)));
  out += Item("menu style", std::to_string(manuscript::MenuStyle(m)));
  out += Item("output permission", PermissionText(m));
  const std::vector<std::string> broken = BrokenInvariants(block);
  // This is the one path that reports ok as true; a single broken invariant leads to the list
  // below instead.
  if (broken.empty()) return {out + "invariants: all hold\n", true};
  out += "invariants: " + std::to_string(broken.size()) + " broken\n";
  for (const std::string& problem : broken) out += "  " + problem + "\n";
  return {out, false};
}

}  // namespace makebook
