// Fuzz target for the Markdown reader: arbitrary bytes are read as Markdown.
// Whatever the text, converting must not crash or read out of bounds, and
// the book source it gives must be one that the book source reader takes as
// meant: its only errors may be the limits and settings that the Markdown
// itself breaks (a title too long, a bad front-matter value, too many
// sections, lists nested too deep, a text in a script without glyphs...),
// never a line the converter wrote wrongly; and no stored line holds a
// control byte but the emphasis codes, so that none reaches a file or a
// printer. A broken promise aborts.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "makebook/formats/markdown.h"
#include "makebook/source/source.h"
#include "manuscript/manuscript.h"

namespace {

// The errors that the Markdown's own content can cause in the source.
constexpr std::array<std::string_view, 14> kOwnFaults = {
    "the front matter takes", "the title is",
    "a menu title is",        "a section name is",
    "an information line is", ".colours takes",
    ".menu-style takes",      ".margin takes",
    ".output takes",          "is given twice",
    ".section needs a name",  "headings of level",
    "nest deeper than",       "of the letters of the text"};

bool OwnFault(std::string_view message) {
  for (std::string_view fault : kOwnFaults) {
    if (message.find(fault) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markdown(reinterpret_cast<const char*>(data), size);
  const makebook::MarkdownSource converted = makebook::ConvertMarkdown(markdown, {});
  for (const makebook::Diagnostic& d : converted.diagnostics) {
    if (d.kind == makebook::Diagnostic::Kind::kError && !OwnFault(d.message)) std::abort();
  }
  const makebook::ParsedBook parsed = makebook::ParseBook(converted.source);
  for (const makebook::Diagnostic& d : parsed.diagnostics) {
    if (d.kind == makebook::Diagnostic::Kind::kError && !OwnFault(d.message)) std::abort();
  }
  for (const makebook::StoredLine& line : parsed.book.lines) {
    for (char ch : line.text) {
      const auto code = static_cast<uint8_t>(ch);
      if (!manuscript::IsEmphasisCode(code) && (code < 0x20 || code == 0x7F)) std::abort();
    }
  }
  // One Markdown line for every source line.
  const size_t source_lines =
      static_cast<size_t>(std::count(converted.source.begin(), converted.source.end(), '\n'));
  if (converted.markdown_lines.size() != source_lines) std::abort();
  return 0;
}
