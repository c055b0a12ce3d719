// Names and titles shortened to the room the book gives them: the section
// menu's columns, the running title.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace makebook {

// The characters a section name can show in the menu of a book with that
// many sections: 40 in one column, 38 in two (so that the columns touch
// neither the frame nor each other), 22 in three, where the viewer cuts
// every longer name.
size_t MenuNameRoom(size_t sections);

// The text in at most room characters, cut where a word ends (at a blank
// or before punctuation), at the last such place that leaves at least half
// of the room (else within the word), without the blanks and the
// separating punctuation (",", ";", ":", "-", "(") it would end in.
// Text that fits is returned as it stands.
std::u32string ShortenedAtWord(std::u32string_view text, size_t room);

}  // namespace makebook
