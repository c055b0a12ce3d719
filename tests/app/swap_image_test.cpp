// The run's swap image: every field of every state that is swapped comes
// back as it was, and an image that is not one of this run is refused with
// nothing changed.
#include "app/swap_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "manuscript/layout.h"
#include "support/book_builder.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

// Each state with every field away from its default. The bindings name each
// field: a field added to a struct does not compile here until it has a
// value of its own, and then the round trip shows whether it is swapped.
viewer::ViewerState ChangedViewerState() {
  viewer::ViewerState st;
  auto& [rows, display_class, saved, normal, bold, italic, underline, bar, prompt, highlight,
         line_count, top_line, side_scroll, margin, rows_needed, range] = st;
  rows = 43;
  display_class = 2;
  saved = 0x1E;
  normal = 0x17;
  bold = 0x1F;
  italic = 0x1A;
  underline = 0x1B;
  bar = 0x30;
  prompt = 0x4F;
  highlight = 0x60;
  line_count = 0x1234;
  top_line = 0x0FED;
  side_scroll = 193;
  margin = "     ";
  rows_needed = 24;
  range = {0x0102, 0x0A0B};
  return st;
}

menu::MenuState ChangedMenuState() {
  menu::MenuState st;
  auto& [selection, name_width] = st;
  selection = 56;
  name_width = 40;
  return st;
}

search::SearchState ChangedSearchState() {
  search::SearchState st;
  auto& [text, key, global, enter_repeats, resume] = st;
  text = "Word\xE9";
  key = "WORD\xE9";
  global = false;
  enter_repeats = true;
  resume = 0xBEEF;
  return st;
}

output::OutputState ChangedOutputState() {
  output::OutputState st;
  auto& [file_name, codes, page_length, alt_line_drawing, continue_answer] = st;
  auto& [hp, bold_on, bold_off, italic_on, italic_off, underline_on, underline_off] = codes;
  file_name = "notes.txt";
  hp = true;
  bold_on = "b+";
  bold_off = "b-";
  italic_on = "i+";
  italic_off = "i-";
  underline_on = std::string("u\0+", 3);
  underline_off = "u-";
  page_length = -2;  // every bit of the 16 goes out and comes back
  alt_line_drawing = true;
  continue_answer = false;
  return st;
}

// The book's fields that the run changes in memory.
void ChangeBook(manuscript::Manuscript& book) {
  auto& [block, colour_scheme, menu_style, section_names] = book;
  colour_scheme = 17;
  menu_style = 51;
  section_names.front() = "First section";
  section_names.back() = std::string(manuscript::layout::kSectionNameRoom, 'z');
}

void ExpectSameBook(const manuscript::Manuscript& a, const manuscript::Manuscript& b) {
  EXPECT_EQ(a.block.data(), b.block.data());
  EXPECT_EQ(a.colour_scheme, b.colour_scheme);
  EXPECT_EQ(a.menu_style, b.menu_style);
  EXPECT_EQ(a.section_names, b.section_names);
}

std::vector<uint8_t> Book() {
  return support::BookBuilder().Title("Swap").Lines(30, "text").Section("One", 1).Build();
}

TEST(SwapImage, EveryFieldOfTheRunComesBack) {
  ViewerHarness h(Book());
  ChangeBook(h.book);
  h.v.state = ChangedViewerState();
  h.run.menu = ChangedMenuState();
  h.run.search = ChangedSearchState();
  h.run.output = ChangedOutputState();
  const manuscript::Manuscript book = h.book;
  const std::vector<uint8_t> image = app::SaveImage(h.run);

  h.book = manuscript::Open(h.block);
  h.v.state = {};
  h.run.menu = {};
  h.run.search = {};
  h.run.output = {};
  ASSERT_TRUE(app::RestoreImage(h.run, image));
  ExpectSameBook(h.book, book);
  EXPECT_EQ(h.v.state, ChangedViewerState());
  EXPECT_EQ(h.run.menu, ChangedMenuState());
  EXPECT_EQ(h.run.search, ChangedSearchState());
  EXPECT_EQ(h.run.output, ChangedOutputState());
  EXPECT_EQ(app::SaveImage(h.run), image);
}

// What the launcher is given saves and restores the same run.
TEST(SwapImage, TheLaunchersImageIsTheRunsImage) {
  ViewerHarness h(Book());
  h.run.search = ChangedSearchState();
  const launch::StateImage state = app::StateImageOf(h.run);
  const std::vector<uint8_t> image = state.save();
  EXPECT_EQ(image, app::SaveImage(h.run));
  h.run.search = {};
  ASSERT_TRUE(state.restore(image));
  EXPECT_EQ(h.run.search, ChangedSearchState());
}

TEST(SwapImage, AnImageOfAnotherRunIsRefusedWithNothingChanged) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"cut short by one byte", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"one byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"only the block", [](std::vector<uint8_t>& b) { b.resize(manuscript::layout::kBlockSize); }},
      {"another book's block", [](std::vector<uint8_t>& b) { b[100] ^= 1; }},
      {"a name longer than the image",
       [](std::vector<uint8_t>& b) {
         // The first section name's length, after the block, the scheme and the style.
         b[manuscript::layout::kBlockSize + 2] = 0xFF;
         b[manuscript::layout::kBlockSize + 3] = 0xFF;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Book());
    std::vector<uint8_t> image = app::SaveImage(h.run);
    c.damage(image);
    ChangeBook(h.book);
    h.v.state = ChangedViewerState();
    h.run.search = ChangedSearchState();
    h.run.output = ChangedOutputState();
    h.run.menu = ChangedMenuState();
    const manuscript::Manuscript book = h.book;
    EXPECT_FALSE(app::RestoreImage(h.run, image));
    ExpectSameBook(h.book, book);
    EXPECT_EQ(h.v.state, ChangedViewerState());
    EXPECT_EQ(h.run.menu, ChangedMenuState());
    EXPECT_EQ(h.run.search, ChangedSearchState());
    EXPECT_EQ(h.run.output, ChangedOutputState());
  }
}

}  // namespace
