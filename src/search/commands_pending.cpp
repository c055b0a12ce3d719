// Placeholders until the search and section menu commands land. Waiting for
// the search commands: F and R do nothing, the names stay as stored, and the
// section menu only draws the page again (as when it is left with Esc), so a
// book with sections still opens on its first page.
#include "search/commands.h"
#include "viewer/page.h"
#include "viewer/status.h"

namespace search {

void FindText(viewer::Viewer&) {}
void RepeatSearch(viewer::Viewer&) {}
void SectionMenu(viewer::Viewer& v) {
  viewer::DrawTitleAndStatus(v);
  viewer::RedrawPage(v);
}
void PadSectionNames(viewer::Viewer&) {}

}  // namespace search
