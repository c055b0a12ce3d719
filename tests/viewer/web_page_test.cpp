// makebook's web page shows every line as the viewer draws it: the same
// characters in the same attributes, for the colour schemes of the viewer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "makebook/formats/html.h"
#include "makebook/image/image.h"
#include "support/viewer_harness.h"

namespace {

// Lines of every kind: margin, emphasis, tab, fragments, a raw line, the
// page-break mark, a form feed, a screen-only line, a link, drawing lines.
std::string Source(int scheme) {
  return ".colours " + std::to_string(scheme) +
         "\n.margin 2\n"
         "plain {b}bold{/b} {i}italic{/i} {u}underline{/u} and the rest\n"
         "\ttab, then {b}bold to the end\n"
         "raw ░ line with é\n"
         "page~break and {ff}form feed\n"
         "-C-screen only\n"
         "[X:prog.exe arg]the link's text\n"
         ".draw 1E:5*█ 3*x 4F:2*░\n"
         ".draw 10*═\n"
         "{u}ends underlined\n";
}

TEST(WebPage, LinesAreDrawnAsTheViewerDrawsThem) {
  for (int scheme : {0, 3, 4, 7, 10, 15, 18}) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    const std::vector<uint8_t> block = makebook::CompileBook(Source(scheme)).block;
    ASSERT_FALSE(block.empty());
    support::ViewerHarness h(block);
    h.Start();
    const uint16_t lines = manuscript::LineCount(h.book);
    ASSERT_EQ(lines, 9);
    for (uint16_t n = 1; n <= lines; ++n) {
      SCOPED_TRACE("line " + std::to_string(n));
      const std::vector<makebook::PageCell> page = makebook::PageLine(block, n);
      ASSERT_LE(page.size(), 80u);
      for (size_t col = 1; col <= page.size(); ++col) {
        const platform::Cell cell = h.mem().At(static_cast<int>(col), n + 1);
        EXPECT_EQ(cell.ch, page[col - 1].ch) << "column " << col;
        EXPECT_EQ(cell.attr, page[col - 1].attr) << "column " << col;
      }
      for (size_t col = page.size() + 1; col <= 80; ++col) {
        EXPECT_EQ(h.mem().At(static_cast<int>(col), n + 1).ch, ' ') << "column " << col;
      }
    }
  }
}

}  // namespace
