// Compression of text lines with the fragment dictionary.
#pragma once

#include <string>
#include <string_view>

namespace makebook {

// The shortest stored form of a text line that is not raw (it holds no byte
// in 0x7F..0xFE): runs of characters that equal a dictionary fragment are
// replaced by the fragment's code, chosen by an optimal parse over the whole
// line, so that no other choice of fragments gives fewer bytes. Emphasis
// codes, tabs and form feeds are never part of a fragment, so fragments stop
// at them; a leading "-C-" or "[X" stays as it stands, because the page
// display recognises those prefixes by their stored bytes. The result has no
// line end.
std::string CompressLine(std::string_view text);

}  // namespace makebook
