// The example books in books/: each compiles without an error or a warning,
// and the tour shows every construct of the format, with a menu in three
// columns and links to the scripts shipped beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "makebook/image/image.h"
#include "makebook/source/source.h"
#include "manuscript/manuscript.h"
#include "test_helpers.h"

namespace {

namespace fs = std::filesystem;

// Not even a warning: the lines that show sideways scrolling say that they
// pass the screen's edge on purpose.
TEST(ExampleBooksTest, EveryBookCompilesCleanly) {
  int books = 0;
  for (const auto& entry : fs::directory_iterator(makebook_test::SourcePath("books"))) {
    if (entry.path().extension() != ".book") continue;
    SCOPED_TRACE(entry.path().string());
    ++books;
    const makebook::Compilation compiled =
        makebook::CompileBook(makebook_test::ReadText(entry.path().string()));
    EXPECT_EQ(makebook_test::Messages(compiled.diagnostics), std::vector<std::string>{});
    EXPECT_TRUE(manuscript::Validate(compiled.block).empty());
  }
  EXPECT_GE(books, 2);
}

class TourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = makebook_test::ReadText(makebook_test::SourcePath("books/tour.book"));
    ASSERT_FALSE(source_.empty()) << "books/tour.book not found; BOOK_SOURCE_DIR unset?";
    book_ = makebook::ParseBook(source_).book;
  }
  bool AnyLine(const std::function<bool(const makebook::StoredLine&)>& test) const {
    return std::any_of(book_.lines.begin(), book_.lines.end(), test);
  }

  std::string source_;
  makebook::Book book_;
};

TEST_F(TourTest, TheMenuHasThreeColumns) {
  EXPECT_GT(book_.sections.size(), 32u);  // more than two columns hold
  EXPECT_EQ(book_.menu_titles.size(), 3u);
  EXPECT_FALSE(book_.info_lines.empty());
}

TEST_F(TourTest, EveryKindOfLineIsThere) {
  const auto first = [](const makebook::StoredLine& l) {
    return static_cast<uint8_t>(l.stored[0]);
  };
  EXPECT_TRUE(AnyLine([&](const auto& l) { return first(l) == 0x01; })) << "raw line";
  EXPECT_TRUE(AnyLine([&](const auto& l) { return first(l) == 0x1B; })) << "coloured drawing";
  EXPECT_TRUE(AnyLine([&](const auto& l) { return first(l) == 0x00; })) << "plain drawing";
  EXPECT_TRUE(AnyLine([](const auto& l) { return l.text.starts_with("-C-"); })) << "screen only";
  EXPECT_TRUE(AnyLine([](const auto& l) { return l.text == "~"; })) << "page break";
  for (char code : {'\x03', '\x04', '\x05', '\x06', '\x10', '\x11', '\x0C'}) {
    EXPECT_TRUE(AnyLine([&](const auto& l) { return l.text.find(code) != std::string::npos; }))
        << "code " << static_cast<int>(code);
  }
  EXPECT_TRUE(AnyLine([](const auto& l) { return l.text.size() > 80; })) << "a long line";
}

// Every link runs a script that is shipped beside the book, ready to run.
TEST_F(TourTest, LinksRunTheScriptsBesideTheBook) {
  int links = 0;
  for (const makebook::StoredLine& line : book_.lines) {
    if (!line.text.starts_with("[X")) continue;
    ++links;
    const size_t colon = line.text.find(':');
    const size_t end = line.text.find_first_of(" ]", colon);
    ASSERT_NE(colon, std::string::npos) << line.text;
    const std::string script = line.text.substr(colon + 1, end - colon - 1);
    SCOPED_TRACE(script);
    const fs::path path = makebook_test::SourcePath("books/" + script);
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none);
  }
  EXPECT_GE(links, 3);
}

}  // namespace
