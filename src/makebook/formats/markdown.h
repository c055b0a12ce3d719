// Markdown (CommonMark with GitHub's tables, strikethrough, autolinks, task
// lists, footnotes and alerts) turned into a book source laid out for the
// 80-column screen: sections from the headings, paragraphs wrapped, lists,
// quotes, code blocks, tables drawn with box characters, link addresses and
// footnotes as numbered notes, links to headings as section names.
// docs/book-format.md ("From Markdown") gives the mapping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "makebook/image/image.h"
#include "makebook/source/diagnostics.h"

namespace makebook {

struct MarkdownOptions {
  int width = 0;           // --width: columns for the text; 0: 78 less the margin
  int sections_level = 0;  // --sections-level: 0 picks the level by itself
  bool verbose = false;    // --verbose: every place of a problem told, not the first with a count
  // The file's name without its extension: the running title when neither
  // the front matter nor a leading heading gives one ("" for none).
  std::string name = "";
};

struct MarkdownSource {
  std::string source;  // the book source, UTF-8
  // The Markdown line each source line comes from (entry k - 1 for source
  // line k), 0 for a line that comes from no one line.
  std::vector<int> markdown_lines;
  std::vector<Diagnostic> diagnostics;  // at Markdown lines, in line order
  // The Markdown line where laying out stopped because the text laid out so
  // far certainly takes more than a book holds; 0 when all was laid out.
  int stopped_at = 0;
};

// Lays out a Markdown text as a book source. Characters that code page 437
// lacks become their nearest form, a letter without one "?", a symbol
// without one nothing; each kind of problem is one warning at its first
// place (every place with verbose). A text mostly in a script without glyphs
// is an error.
MarkdownSource ConvertMarkdown(std::string_view markdown, const MarkdownOptions& options);

struct MarkdownCompilation {
  std::string source;       // as ConvertMarkdown gives it
  Compilation compilation;  // of that source; diagnostics at Markdown lines
};

// Where the first part of a longer Markdown text may end so that its
// blocks read as they do in the whole: after its last blank line when that
// is in its second half, else after its last line, else after its last
// blank; the whole part when it has none.
size_t MarkdownPartEnd(std::string_view part);

// What "makebook image NOTES.md" does: converts, then compiles the source;
// every message names the Markdown line (the column is left out, since the
// source's columns are not the Markdown's), and the limits of the book are
// told all together, also where the Markdown makes too many sections. The
// Markdown may be the first part of a longer input (see MarkdownPartEnd).
MarkdownCompilation CompileMarkdown(std::string_view markdown, const MarkdownOptions& options,
                                    const InputExtent& input = {});

}  // namespace makebook
