// The HTML that a Markdown text holds, as a browser shows it. cmark-gfm
// passes HTML on untouched: whole HTML blocks, and single tags among the
// text of a paragraph. Here the HTML is read by libxml2's HTML parser and
// becomes the Markdown nodes of what a browser shows of it, so that the
// Markdown layout treats it as if it were written in Markdown.
// docs/book-format.md ("HTML in Markdown") gives the rules.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "makebook/source/diagnostics.h"

struct cmark_node;

namespace makebook {

// Replaces the raw HTML of a parsed Markdown document (its HTML blocks and
// the tags among its inline text): text, paragraphs and line breaks,
// headings, lists, quotes, code, tables, links (which get their notes as
// Markdown links do), a picture's alternative text, a bold summary line;
// comments, scripts and styles show nothing. What only a browser can show
// and has no text to stand for it (a video, a frame) gets a warning at its
// Markdown line.
void ReplaceRawHtml(cmark_node* document, std::vector<Diagnostic>& diagnostics);

// The names that HTML anchors give the headings of a parsed document, read
// before its raw HTML is replaced: an anchor such as <a id="name"></a> in a
// heading, or in HTML blocks that show no text just before a heading, is a
// name of that heading, which a link "#name" points to.
std::map<cmark_node*, std::vector<std::string>> HeadingAnchorNames(cmark_node* document);

}  // namespace makebook
