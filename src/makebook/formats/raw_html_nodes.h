// What reading the HTML of Markdown into Markdown nodes shares: what each
// element is to the book, and the inlines of the Markdown tree as a browser
// lays them out.
#pragma once

#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace makebook::raw_html {

enum class Role : uint8_t {
  kText,      // shows its content as it stands: span, sub, sup, font, ...
  kHidden,    // shows nothing: script, style, a comment's kin
  kMedia,     // shows what only a browser can: the text inside it, if any
  kBreak,     // <br>
  kImage,     // its alternative text
  kLink,      // with an address: a linked text with its note
  kStrong,    // bold
  kEmphasis,  // italic
  kCode,      // as a code span
  kHeading,   // <h1> to <h6>
  kSummary,   // a bold line
  kBlock,     // a paragraph of its own: <p>, <div>, <details>, ...
  kList,      // <ul>, <ol>
  kItem,      // <li>
  kQuote,     // <blockquote>
  kPre,       // a code block
  kRule,      // <hr>
  kTable,     // a drawn table
  kRowGroup,  // <thead>, <tbody>, <tfoot>
  kRow,       // <tr>
  kCell,      // <td>, <th>
  kCaption,   // a paragraph over its table
};

Role RoleOf(std::string_view name);  // name in lower case; kText for any other
bool IsVoid(std::string_view name);  // an element that never has an end tag
// Whether an element's content in a line of text stands on lines of its own.
bool BreaksLines(Role role);
// The warning for an element that only a browser shows.
std::string LostMessage(std::string_view name);

bool IsSpace(char ch);  // the blanks of HTML
bool IsBlank(std::string_view text);

cmark_node_type TypeOf(cmark_node* n);
std::string_view Literal(cmark_node* n);
cmark_node* Append(cmark_node* parent, cmark_node* child);  // child
cmark_node* NewText(const std::string& text);
void Free(cmark_node* n);    // unlinks n and frees it with its children
void Unwrap(cmark_node* n);  // moves the children of n to where n stands, and frees n
std::vector<cmark_node*> Children(cmark_node* n);

// Whether the inlines under n show anything: text, code, or a Markdown link
// or picture (which shows its note or brackets).
bool ShowsText(cmark_node* n);
// Whether what the inlines of top show so far ends a line (or is nothing).
bool AtLineStart(cmark_node* top);
// A line break where the content of an element that stands on lines of its
// own begins or ends, unless the line is new anyway.
void BreakLine(cmark_node* into, cmark_node* top);

// A blank shows as one space, and none at the start of a line (after_blank:
// at the start, or after a blank). Every run of blanks in HTML text is one
// space; Markdown text keeps its own, and only the blank after a tag that
// showed nothing and stood after a blank goes.
std::string Collapsed(std::string_view text, bool& after_blank, bool every_run);
// The inlines of a paragraph, heading or cell tidied as a browser lays them
// out: the blanks (every_run: of HTML text, see Collapsed), the line breaks
// at the start and the blanks and line breaks at the end, which show
// nothing; whether they show anything.
bool FinishInlines(cmark_node* top, bool every_run = true);

// The text directly inside a code element (wrapper, a node that holds what
// the element holds) as code spans, its other elements as they are; the
// wrapper goes. html_text: the text is HTML's, whose blanks collapse.
void MakeCodeSpans(cmark_node* wrapper, bool html_text);
// A link that shows nothing shows its title (the text a browser shows when
// pointing at it), or is no link.
void EndLink(cmark_node* link, const std::string& title);

// GitHub's table cells hold no line breaks: the table extension lets a cell
// contain text, code, emphasis, links and pictures only. The cells of HTML
// have line breaks too, so while a cell is filled it takes any inline; then
// the cell is the table's again. Any other node is left as it is.
class FillingCell {
 public:
  explicit FillingCell(cmark_node* cell);
  ~FillingCell();
  FillingCell(const FillingCell&) = delete;
  FillingCell& operator=(const FillingCell&) = delete;

 private:
  cmark_node* cell_;
  cmark_syntax_extension* extension_;
};

}  // namespace makebook::raw_html
