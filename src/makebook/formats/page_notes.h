// The links of a book made from Markdown, as its web page finds them among
// the lines: the Markdown converter writes a link's text underlined with a
// mark "[N]" after it, and lists the addresses at the end of the section as
// "[N] address" lines after an empty one. On the page the text links to its
// address, the mark to its note and the note back to the mark.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace makebook {

// A line as the page shows it: code page 437 characters, and which of them
// are underlined.
struct NoteRow {
  std::string text;
  std::vector<bool> underlined;
};

// An <a> around the characters begin..end of a row: the id that other links
// name, and the address it links to (code page 437 text; "#id" within the
// page). Either may be empty.
struct PageAnchor {
  size_t row = 0;
  size_t begin = 0;
  size_t end = 0;
  std::string id;
  std::string href;
};

// The anchors of the notes that end the rows (a section's lines) and of
// their marks: for each note, the text of its link (a link only to a web or
// mail address: http, https, mailto), its first mark, its number and its
// address. Ids start with prefix, to tell one section's notes from
// another's. Sorted by row and place; none when the rows end in no notes.
std::vector<PageAnchor> NoteAnchors(const std::vector<NoteRow>& rows, const std::string& prefix);

}  // namespace makebook
