// The source language as its three users speak it: for every code of a text
// line, the decompiler writes what the parser reads back, and the Markdown
// writer keeps a character exactly where the parser takes it (but never a
// control byte), so a code that one of them treats otherwise than the others
// fails here.
#include <gtest/gtest.h>

#include <string>

#include "codepage/unicode.h"
#include "makebook/formats/decompile.h"
#include "makebook/formats/markdown.h"
#include "makebook/image/image.h"
#include "makebook/source/utf8.h"
#include "manuscript/layout.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "support/book_builder.h"

namespace {

// The code in the middle of a text line and as its first character.
struct Place {
  const char* name;
  std::string before;
  std::string after;
};
const Place kPlaces[] = {{"in the middle", "x", "y"}, {"first", "", "y"}};

std::string LineOne(const std::vector<uint8_t>& block) {
  return manuscript::LineText(manuscript::Open(block), 1, true);
}

std::string Utf8Of(uint8_t code) {
  std::string out;
  makebook::AppendUtf8(out, codepage::Cp437ToUnicode(code));
  return out;
}

// A raw line holds any byte but the line end as it stands; the source that
// the decompiler writes gives that line again, or the decompiler warns that
// no source can, and then the source it wrote is refused.
TEST(SourceLanguageTest, TheParserReadsBackWhatTheDecompilerWrites) {
  for (int code = 0; code <= 0xFF; ++code) {
    if (code == manuscript::layout::kLineEnd) continue;
    for (const Place& place : kPlaces) {
      const std::string text = place.before + static_cast<char>(code) + place.after;
      SCOPED_TRACE("code " + std::to_string(code) + " " + place.name);
      const std::vector<uint8_t> block =
          support::BookBuilder().Line(static_cast<char>(manuscript::kRawMarker) + text).Build();
      const makebook::Decompiled source = makebook::DecompileBlock(block);
      const makebook::Compilation back = makebook::CompileBook(source.source);
      EXPECT_EQ(source.warnings.empty(), !makebook::HasErrors(back.diagnostics)) << source.source;
      if (source.warnings.empty() && !back.block.empty()) {
        EXPECT_EQ(LineOne(back.block), LineOne(block));
      }
    }
  }
}

// Markdown text never gives a source that the parser refuses, and shows a
// character as "?" only where the parser would refuse it written as itself.
// ASCII is left out (its characters mean something to Markdown) but for "{",
// which the source spells "{{"; code 0 is no character of Markdown. The
// glyphs of the control bytes (0x01 to 0x1F, 0x7F) never reach the book as
// their codes, which files and printers would take as controls: they give
// their plain form or nothing, with the text around them as it stands.
bool HasControlByte(const std::string& text) {
  for (char ch : text) {
    if (static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F) return true;
  }
  return false;
}

TEST(SourceLanguageTest, TheMarkdownWriterKeepsWhatTheParserTakes) {
  for (int code = 1; code <= 0xFF; ++code) {
    if (code >= 0x20 && code < 0x7F && code != '{') continue;
    const bool control = code < 0x20 || code == 0x7F;
    bool parser_takes_it = true;
    for (const Place& place : kPlaces) {
      const std::string written = place.before + Utf8Of(static_cast<uint8_t>(code)) + place.after;
      parser_takes_it =
          parser_takes_it && !makebook::HasErrors(makebook::CompileBook(written).diagnostics);
    }
    for (const Place& place : kPlaces) {
      SCOPED_TRACE("code " + std::to_string(code) + " " + place.name);
      const std::string markdown =
          place.before + Utf8Of(static_cast<uint8_t>(code)) + place.after + "\n";
      const makebook::MarkdownCompilation built = makebook::CompileMarkdown(markdown, {});
      ASSERT_FALSE(makebook::HasErrors(built.compilation.diagnostics)) << built.source;
      const std::string shown = LineOne(built.compilation.block);
      if (control) {
        EXPECT_FALSE(HasControlByte(shown)) << built.source;
        EXPECT_TRUE(shown.starts_with(place.before) && shown.ends_with(place.after)) << shown;
        continue;
      }
      const std::string kept = place.before + static_cast<char>(code) + place.after;
      EXPECT_TRUE(shown == kept || shown == place.before + "?" + place.after) << shown;
      if (shown != kept) {
        EXPECT_FALSE(parser_takes_it) << built.source;
      }
    }
  }
}

}  // namespace
