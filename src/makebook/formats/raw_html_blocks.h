// The HTML blocks of Markdown, read by libxml2's HTML parser, as the
// Markdown nodes of what a browser shows of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "makebook/source/diagnostics.h"

struct cmark_node;

namespace makebook::raw_html {

// Puts the blocks that an HTML block shows where it stands, and frees it
// (or makes it the first of them); warns at their Markdown lines about what
// only a browser shows.
void ReplaceHtmlBlock(cmark_node* html, std::vector<Diagnostic>& diagnostics);

// An attribute of the element `name` of a start tag, as libxml2 reads it
// (entities decoded); empty when it has none.
std::string StartTagAttribute(std::string_view tag, std::string_view name, const char* attribute);

// The names that the elements of an HTML text give their places (their "id"
// and "name", which links "#name" point to), and whether it shows any text.
struct Anchors {
  std::vector<std::string> names;
  bool shows_text = false;
};
Anchors AnchorsOf(std::string_view html);

}  // namespace makebook::raw_html
