/*
 * Turns HTML into Markdown nodes: libxml2 parses the text, and two sets of mutually recursive
 * functions walk its tree. The Flow functions lay out blocks and open a paragraph when text needs
 * one; the Inline functions fill a paragraph, heading or cell, where blocks can become no more
 * than line breaks and bold text. ReplaceHtmlBlock builds the result under a holder node and then
 * moves it to where the HTML block stood. A Builder goes along with the walk and carries the
 * warnings, the starting line and the words that a picture may repeat. StartTagAttribute and
 * AnchorsOf just read the parsed tree and build no nodes.
 */
#include "makebook/formats/raw_html_blocks.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <utility>

#include "makebook/formats/raw_html_nodes.h"

namespace makebook::raw_html {
namespace {

// ---- libxml2 ---------------------------------------------------------------------

struct DocDeleter {
  // Frees the whole tree, so an xmlNode pointer, such as those in HtmlTable, must not outlive its
  // HtmlDoc.
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using HtmlDoc = std::unique_ptr<xmlDoc, DocDeleter>;

HtmlDoc ParseHtml(std::string_view html) {
  // libxml2 takes the size as an int. The null returned for a longer text is a case that callers
  // have to handle, as they do a failed parse.
  if (html.size() > INT_MAX) return nullptr;
  return HtmlDoc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
}

std::string_view NameOf(const xmlNode* n) {
  return n->name ? reinterpret_cast<const char*>(n->name) : "";
}

// Takes over a string that libxml2 allocated and frees it after copying. Null becomes an empty
// string, so a missing attribute and an empty one look the same to callers.
std::string Owned(xmlChar* text) {
  std::string out = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return out;
}

std::string Attribute(const xmlNode* e, const char* name) {
  return Owned(xmlGetProp(e, reinterpret_cast<const xmlChar*>(name)));
}

// The text of the node and all its descendants put together, without tags or attributes; TextOf
// reads just the node's own.
std::string Content(const xmlNode* n) {
  return Owned(xmlNodeGetContent(n));
}

std::string TextOf(const xmlNode* n) {
  return n->content ? reinterpret_cast<const char*>(n->content) : "";
}

// The element of that name in a parsed document, depth first.
const xmlNode* FindElement(const xmlNode* n, std::string_view name) {
  // Looks at n, what is below it, and then its later siblings, so the first match in document
  // order wins. A null n finds nothing.
  for (; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && NameOf(n) == name) return n;
    if (const xmlNode* found = FindElement(n->children, name)) return found;
  }
  return nullptr;
}

// The body of a parsed fragment: libxml2 puts what it holds into <html>
// and <body> (and what belongs in a head into <head>, which shows nothing).
const xmlNode* Body(const xmlDoc* doc) {
  const xmlNode* root = xmlDocGetRootElement(doc);
  for (const xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && NameOf(n) == "body") return n;
  }
  return nullptr;
}

// ---- HTML blocks -----------------------------------------------------------------

struct Builder {
  std::vector<Diagnostic>& diagnostics;
  int line = 0;  // the Markdown line of the HTML's first line
  // The words of the link or cell being filled. A picture in it whose
  // alternative text says just these (a face over its name, say) adds
  // nothing that the page does not show beside it.
  std::string echo;
};

// The words of a text, to compare: in lower case, one blank between them.
std::string Words(std::string_view text) {
  // The text compared is that of Content or of an "alt" attribute, which differ in case and line
  // breaks even when they say the same.
  bool after_blank = true;
  std::string out = Collapsed(text, after_blank, true);
  if (out.ends_with(' ')) out.pop_back();
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return out;
}

bool Echoes(const Builder& b, const xmlNode* image) {
  // Without the test for an empty echo, a picture without alternative text would match wherever no
  // link or cell is being filled. In a link that holds a picture with alt "Blue Car" and the text
  // "blue car", both sides are "blue car" and the picture is left out.
  return !b.echo.empty() && Words(Attribute(image, "alt")) == b.echo;
}

void Warn(Builder& b, const xmlNode* e, std::string message) {
  const int at = static_cast<int>(std::max(xmlGetLineNo(e), 1L));
  b.diagnostics.push_back({Diagnostic::Kind::kWarning, b.line + at - 1, 0, std::move(message)});
}

void WarnLost(Builder& b, const xmlNode* e) {
  Warn(b, e, LostMessage(NameOf(e)));
}

void InlineChildren(Builder& b, const xmlNode* parent, cmark_node* into, cmark_node* top);

// Puts a new node of that type into `into` and fills it from e. `into` is the innermost node being
// filled, while `top` stays the paragraph, heading or cell around it, against which line starts
// are judged.
cmark_node* Wrapped(cmark_node_type type, Builder& b, const xmlNode* e, cmark_node* into,
                    cmark_node* top) {
  cmark_node* wrapper = Append(into, cmark_node_new(type));
  InlineChildren(b, e, wrapper, top);
  return wrapper;
}

// An element inside a line of text (a paragraph, a heading, a table cell).
void InlineElement(Builder& b, const xmlNode* e, cmark_node* into, cmark_node* top) {
  const Role role = RoleOf(NameOf(e));
  switch (role) {
    case Role::kHidden:
      return;
    case Role::kMedia:
      // Text inside the element stands in for what cannot be shown, so the warning is for an
      // element that holds none.
      if (IsBlank(Content(e))) return WarnLost(b, e);
      return InlineChildren(b, e, into, top);
    case Role::kBreak:
      Append(into, cmark_node_new(CMARK_NODE_LINEBREAK));
      return;
    case Role::kImage:
      if (const std::string alt = Attribute(e, "alt"); !alt.empty()) Append(into, NewText(alt));
      return;
    case Role::kLink: {
      const std::string address = Attribute(e, "href");
      // An <a> without an address, such as a mere anchor, leaves its text behind as plain inlines.
      if (address.empty()) return InlineChildren(b, e, into, top);
      cmark_node* link = cmark_node_new(CMARK_NODE_LINK);
      cmark_node_set_url(link, address.c_str());
      Append(into, link);
      // Within the link its own words are the ones to compare with. The outer words, those of a
      // table cell perhaps, come back afterwards for the pictures that follow the link.
      const std::string outer = std::exchange(b.echo, Words(Content(e)));
      InlineChildren(b, e, link, top);
      b.echo = outer;
      EndLink(link, Attribute(e, "title"));
      return;
    }
    case Role::kStrong:
      Wrapped(CMARK_NODE_STRONG, b, e, into, top);
      return;
    case Role::kEmphasis:
      Wrapped(CMARK_NODE_EMPH, b, e, into, top);
      return;
    case Role::kCode:
      // The custom node is a temporary holder: the content has to be complete before it can be
      // made into code spans.
      MakeCodeSpans(Wrapped(CMARK_NODE_CUSTOM_INLINE, b, e, into, top), true);
      return;
    case Role::kCell:
      // A cell met inside a line has no table to go to, so a blank keeps its text apart from that
      // of the cell before.
      if (!AtLineStart(top)) Append(into, NewText(" "));
      return InlineChildren(b, e, into, top);
    case Role::kHeading:
    case Role::kSummary:
      // A line of text cannot hold a heading node, so the heading becomes bold text on a line of
      // its own.
      BreakLine(into, top);
      Wrapped(CMARK_NODE_STRONG, b, e, into, top);
      return BreakLine(into, top);
    default:
      if (!BreaksLines(role)) return InlineChildren(b, e, into, top);
      BreakLine(into, top);
      InlineChildren(b, e, into, top);
      return BreakLine(into, top);
  }
}

void InlineChildren(Builder& b, const xmlNode* parent, cmark_node* into, cmark_node* top) {
  bool after_echo = false;  // the line break after a picture left out goes with it
  for (const xmlNode* n = parent->children; n; n = n->next) {
    if (n->type == XML_TEXT_NODE) {
      Append(into, NewText(TextOf(n)));
      // Blank text between the picture and its <br> does not end the wait for that break, but
      // other text does. In <img> <br>Name, with an alt that echoes, just Name is left.
      after_echo = after_echo && IsBlank(TextOf(n));
    } else if (n->type == XML_ELEMENT_NODE) {
      const Role role = RoleOf(NameOf(n));
      const bool echo = role == Role::kImage && Echoes(b, n);
      if (!echo && !(after_echo && role == Role::kBreak)) InlineElement(b, n, into, top);
      // Any element ends the wait, so at most one <br> is dropped for a picture, unless another
      // echoing picture follows.
      after_echo = echo;
    }
  }
}

// Where blocks go: a container, and the paragraph being filled in it.
struct Flow {
  cmark_node* container = nullptr;
  cmark_node* paragraph = nullptr;
};

// The paragraph is made at the first need, so that a run of blocks with nothing between them
// leaves no empty paragraphs.
cmark_node* Paragraph(Flow& f) {
  if (!f.paragraph) f.paragraph = Append(f.container, cmark_node_new(CMARK_NODE_PARAGRAPH));
  return f.paragraph;
}

void EndParagraph(Flow& f) {
  // A paragraph that turns out to show nothing is removed. The pointer must be cleared in either
  // case, or later text would go into a node that is finished or freed.
  if (f.paragraph && !FinishInlines(f.paragraph)) Free(f.paragraph);
  f.paragraph = nullptr;
}

void FlowChildren(Builder& b, const xmlNode* parent, Flow& f);
void FlowElement(Builder& b, const xmlNode* e, Flow& f);

// Fills a container with a flow of its own, so that the caller's open paragraph is not touched.
// The last paragraph has to be ended here, since trailing text leaves it open.
void FlowInto(Builder& b, const xmlNode* e, cmark_node* container) {
  Flow inner{container};
  FlowChildren(b, e, inner);
  EndParagraph(inner);
}

void LayOutHeading(Builder& b, const xmlNode* e, Flow& f) {
  cmark_node* heading = Append(f.container, cmark_node_new(CMARK_NODE_HEADING));
  // Relies on the name being "h" and a digit: "h3" gives level 3.
  cmark_node_set_heading_level(heading, NameOf(e)[1] - '0');
  InlineChildren(b, e, heading, heading);
  if (!FinishInlines(heading)) Free(heading);
}

void LayOutSummary(Builder& b, const xmlNode* e, Flow& f) {
  // The caller has ended the paragraph before, so this one is new and holds nothing but the bold
  // line.
  cmark_node* paragraph = Paragraph(f);
  Wrapped(CMARK_NODE_STRONG, b, e, paragraph, paragraph);
  EndParagraph(f);
}

void LayOutPre(const xmlNode* e, Flow& f) {
  std::string code;
  // Content drops the tags inside, so coloured or linked code comes out as plain text. Carriage
  // returns go first, so that the newline test below also works for lines that end in "\r\n".
  for (char ch : Content(e)) {
    if (ch != '\r') code.push_back(ch);
  }
  if (code.starts_with('\n')) code.erase(0, 1);  // as HTML drops it after <pre>
  if (IsBlank(code)) return;
  if (!code.ends_with('\n')) code.push_back('\n');
  cmark_node* block = Append(f.container, cmark_node_new(CMARK_NODE_CODE_BLOCK));
  cmark_node_set_literal(block, code.c_str());
}

int ListStart(const xmlNode* e) {
  const std::string start = Attribute(e, "start");
  // from_chars leaves the value alone when it reads no number or one too large, so the list then
  // starts at 1; "7a" gives 7.
  int value = 1;
  std::from_chars(start.data(), start.data() + start.size(), value);
  return value;
}

void LayOutList(Builder& b, const xmlNode* e, Flow& f) {
  const bool ordered = NameOf(e) == "ol";
  cmark_node* list = Append(f.container, cmark_node_new(CMARK_NODE_LIST));
  cmark_node_set_list_type(list, ordered ? CMARK_ORDERED_LIST : CMARK_BULLET_LIST);
  cmark_node_set_list_delim(list, CMARK_PERIOD_DELIM);
  cmark_node_set_list_start(list, ordered ? ListStart(e) : 0);
  // Tight, so the items' paragraphs are set without space between them.
  cmark_node_set_list_tight(list, 1);
  for (const xmlNode* n = e->children; n; n = n->next) {
    // What stands between the items is an item of its own.
    const bool text = n->type == XML_TEXT_NODE && !IsBlank(TextOf(n));
    // Skips comments and the blanks between the items.
    if (!text && n->type != XML_ELEMENT_NODE) continue;
    cmark_node* item = Append(list, cmark_node_new(CMARK_NODE_ITEM));
    if (text) {
      Append(Append(item, cmark_node_new(CMARK_NODE_PARAGRAPH)), NewText(TextOf(n)));
      FinishInlines(cmark_node_first_child(item));
    } else if (RoleOf(NameOf(n)) == Role::kItem) {
      // An <li> that shows nothing keeps its item, and with it its number in an ordered list; the
      // branch below removes an empty item.
      FlowInto(b, n, item);
    } else {
      // FlowElement rather than FlowInto, because the element itself matters here: a list placed
      // directly in a list must become a list inside this item.
      Flow inner{item};
      FlowElement(b, n, inner);
      EndParagraph(inner);
      if (!cmark_node_first_child(item)) Free(item);
    }
  }
  if (!cmark_node_first_child(list)) Free(list);
}

// ---- Tables ----------------------------------------------------------------------

constexpr size_t kMostColumns = 1000;  // as browsers take colspan

// A cell as read, with the number of columns it covers; the element still belongs to the parsed
// document.
struct HtmlCell {
  const xmlNode* element = nullptr;
  size_t span = 1;
};

struct HtmlRow {
  std::vector<HtmlCell> cells;
  bool header = false;  // in <thead>, or all of <th>
};

// What ReadRows collects before any node is made: the number of rows and columns must be known for
// EmptyTable to build the grid.
struct HtmlTable {
  std::vector<HtmlRow> rows;
  const xmlNode* caption = nullptr;
  std::vector<const xmlNode*> outside;  // what stands in the table but in no cell
};

size_t SpanOf(const xmlNode* cell) {
  const std::string text = Attribute(cell, "colspan");
  size_t span = 1;
  // No number, a negative one or one too large for size_t leaves 1. The clamp then turns 0 into 1
  // and 5000 into 1000.
  std::from_chars(text.data(), text.data() + text.size(), span);
  return std::clamp<size_t>(span, 1, kMostColumns);
}

// Collects the rows in document order, going down into row groups. `head` tells whether the group
// being read is a <thead>, which makes its rows headers whatever cells they hold.
void ReadRows(const xmlNode* parent, bool head, HtmlTable& t) {
  for (const xmlNode* n = parent->children; n; n = n->next) {
    if (n->type == XML_TEXT_NODE && !IsBlank(TextOf(n))) t.outside.push_back(n);
    if (n->type != XML_ELEMENT_NODE) continue;
    const Role role = RoleOf(NameOf(n));
    if (role == Role::kRowGroup) {
      ReadRows(n, NameOf(n) == "thead", t);
    } else if (role == Role::kRow) {
      HtmlRow row;
      bool all_th = true;
      for (const xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || RoleOf(NameOf(c)) != Role::kCell) continue;
        row.cells.push_back({c, SpanOf(c)});
        all_th = all_th && NameOf(c) == "th";
      }
      // Without the second test a row with no cells would count as all <th>.
      row.header = head || (all_th && !row.cells.empty());
      t.rows.push_back(std::move(row));
    } else if (role == Role::kCaption) {
      // The first caption counts; later ones are dropped.
      if (!t.caption) t.caption = n;
    } else if (role != Role::kHidden) {
      t.outside.push_back(n);
    }
  }
}

// The letter EmptyTable expects, or 0 where the attribute is missing or has another value.
char AlignOf(const xmlNode* cell) {
  std::string align = Attribute(cell, "align");
  std::transform(align.begin(), align.end(), align.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return align == "center" ? 'c' : align == "right" ? 'r' : align == "left" ? 'l' : 0;
}

// A table of GitHub's Markdown with empty cells: the table and its rows are
// those that parsing a Markdown skeleton of it makes.
cmark_node* EmptyTable(size_t rows, const std::vector<char>& aligns) {
  // With 2 rows and the alignments 'c' and 0 the skeleton is "|x|x|", "|:-:|-|", "|x|x|". The
  // first row is written even for 0 rows, and at least one alignment is needed to make a table.
  std::string row = "|";
  std::string delimiter = "|";
  for (char a : aligns) {
    row += "x|";
    delimiter += a == 'c' ? ":-:|" : a == 'r' ? "-:|" : a == 'l' ? ":-|" : "-|";
  }
  std::string markdown = row + "\n" + delimiter + "\n";
  for (size_t r = 1; r < rows; ++r) markdown += row + "\n";
  // The extension can be found by name only after it is registered.
  cmark_gfm_core_extensions_ensure_registered();
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("table"));
  cmark_parser_feed(parser, markdown.data(), markdown.size());
  cmark_node* document = cmark_parser_finish(parser);
  cmark_parser_free(parser);
  cmark_node* table = cmark_node_first_child(document);
  // The table must be taken out first, or freeing the document would free it too.
  cmark_node_unlink(table);
  cmark_node_free(document);
  // Removes the "x" that filled the skeleton's cells.
  for (cmark_node* r = cmark_node_first_child(table); r; r = cmark_node_next(r)) {
    for (cmark_node* c = cmark_node_first_child(r); c; c = cmark_node_next(c)) {
      while (cmark_node* x = cmark_node_first_child(c)) Free(x);
    }
  }
  return table;
}

// Fills the cells of a row; whether any shows anything.
bool FillRow(Builder& b, const HtmlRow& row, bool header_row, cmark_node* cell) {
  bool shows = false;
  for (const HtmlCell& c : row.cells) {
    // The grid has run out of columns, which happens past kMostColumns; the rest of the row is
    // dropped. A row with too few cells simply leaves its last ones empty.
    if (!cell) break;
    const FillingCell filling(cell);
    // A <th> of a row that is not the header shows bold, as the header does.
    cmark_node* into = NameOf(c.element) == "th" && !header_row
                           ? Append(cell, cmark_node_new(CMARK_NODE_STRONG))
                           : cell;
    // These are the words of the whole cell; a link inside it swaps in its own while it is filled.
    b.echo = Words(Content(c.element));
    InlineChildren(b, c.element, into, cell);
    b.echo.clear();
    // FinishInlines stands first so that it runs for each cell filled, even after one has shown
    // something.
    shows = FinishInlines(cell) || shows;
    // A cell that spans 3 columns fills the first of them and leaves the next two empty.
    for (size_t k = 0; k < c.span && cell; ++k) cell = cmark_node_next(cell);
  }
  return shows;
}

void LayOutTable(Builder& b, const xmlNode* e, Flow& f) {
  HtmlTable t;
  ReadRows(e, false, t);
  // As browsers do, what is in no cell stands before the table.
  for (const xmlNode* n : t.outside) {
    if (n->type == XML_TEXT_NODE) {
      Append(Paragraph(f), NewText(TextOf(n)));
    } else {
      FlowElement(b, n, f);
    }
  }
  EndParagraph(f);
  // The caption gets paragraphs of its own, between the stray content and the table.
  if (t.caption) FlowChildren(b, t.caption, f), EndParagraph(f);
  size_t columns = 0;
  for (const HtmlRow& row : t.rows) {
    // The table is as wide as its widest row, counted in columns: cells with spans 2 and 1 make 3.
    size_t width = 0;
    for (const HtmlCell& c : row.cells) width += c.span;
    columns = std::max(columns, width);
  }
  // Past this point at least one row exists, so t.rows[0] may be read.
  if (columns == 0) return;
  // SpanOf limits a single cell, but the cells of a row can still add up to more.
  if (columns > kMostColumns) {
    Warn(b, e,
         "the cells of this <table> past column " + std::to_string(kMostColumns) +
             " are left out of the book");
    columns = kMostColumns;
  }
  std::vector<char> aligns(columns, 0);
  size_t k = 0;
  for (const HtmlCell& c : t.rows[0].cells) {
    // The first row decides the alignment for the whole table, and a spanning cell gives its own
    // to all columns it covers. Columns it does not reach keep 0.
    for (size_t s = 0; s < c.span && k < columns; ++s) aligns[k++] = AlignOf(c.element);
  }
  cmark_node* table = Append(f.container, EmptyTable(t.rows.size(), aligns));
  cmark_node* row = cmark_node_first_child(table);
  // Parsing makes the first row a header, so the flag has to be set to what the HTML says.
  cmark_gfm_extensions_set_table_row_is_header(row, t.rows[0].header);
  bool shows = false;
  for (const HtmlRow& r : t.rows) {
    // The grid was made with as many rows as t.rows, so both advance together. FillRow comes
    // before the "||" so that later rows are filled too. A header row further down is not passed
    // as one, and its <th> cells get their bold from FillRow.
    shows = FillRow(b, r, &r == &t.rows[0] && r.header, cmark_node_first_child(row)) || shows;
    row = cmark_node_next(row);
  }
  // A table of empty cells (its cells' Markdown follows the HTML block that
  // opens them) shows nothing.
  if (!shows) Free(table);
}

// ---- Blocks ----------------------------------------------------------------------

void FlowElement(Builder& b, const xmlNode* e, Flow& f) {
  const Role role = RoleOf(NameOf(e));
  switch (role) {
    case Role::kHidden:
      return;
    case Role::kMedia:
      if (IsBlank(Content(e))) return WarnLost(b, e);
      return FlowChildren(b, e, f);
    case Role::kBreak:
      // Outside a paragraph there is no line to break.
      if (f.paragraph) Append(f.paragraph, cmark_node_new(CMARK_NODE_LINEBREAK));
      return;
    case Role::kHeading:
      // Ending the paragraph first, here and in the cases below, keeps text that follows the block
      // from joining the paragraph that stands before it.
      EndParagraph(f);
      return LayOutHeading(b, e, f);
    case Role::kSummary:
      EndParagraph(f);
      return LayOutSummary(b, e, f);
    case Role::kRule:
      EndParagraph(f);
      Append(f.container, cmark_node_new(CMARK_NODE_THEMATIC_BREAK));
      return;
    case Role::kPre:
      EndParagraph(f);
      return LayOutPre(e, f);
    case Role::kList:
      EndParagraph(f);
      return LayOutList(b, e, f);
    case Role::kQuote: {
      EndParagraph(f);
      cmark_node* quote = Append(f.container, cmark_node_new(CMARK_NODE_BLOCK_QUOTE));
      FlowInto(b, e, quote);
      if (!cmark_node_first_child(quote)) Free(quote);
      return;
    }
    case Role::kTable:
      EndParagraph(f);
      return LayOutTable(b, e, f);
    default:
      // A cell met outside a table's rows is laid out as a plain block.
      if (BreaksLines(role) || role == Role::kCell) {
        EndParagraph(f);
        FlowChildren(b, e, f);
        return EndParagraph(f);
      }
      // Both arguments are the same node, as the second call finds the paragraph that the first
      // one made. If the element shows nothing, EndParagraph removes the paragraph again.
      return InlineElement(b, e, Paragraph(f), Paragraph(f));
  }
}

void FlowChildren(Builder& b, const xmlNode* parent, Flow& f) {
  for (const xmlNode* n = parent->children; n; n = n->next) {
    // Blank text counts just inside an open paragraph, where it may part two words, as in
    // <b>one</b> <i>two</i>. Between blocks it is layout of the source and must not open a
    // paragraph.
    if (n->type == XML_TEXT_NODE && (f.paragraph || !IsBlank(TextOf(n)))) {
      Append(Paragraph(f), NewText(TextOf(n)));
    } else if (n->type == XML_ELEMENT_NODE) {
      FlowElement(b, n, f);
    }
  }
}

// Whether a block can take the place of the HTML block's own node, which
// keeps the HTML's Markdown line for the messages: a block whose node holds
// nothing but what ReplaceBlock moves or sets.
bool TakesThePlace(cmark_node* block) {
  // Lists, tables and code blocks carry data of their own (a start number, columns, a literal)
  // that moving the children would not bring along.
  switch (TypeOf(block)) {
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING:
    case CMARK_NODE_BLOCK_QUOTE:
    case CMARK_NODE_THEMATIC_BREAK:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ReplaceHtmlBlock(cmark_node* html, std::vector<Diagnostic>& diagnostics) {
  Builder b{diagnostics, cmark_node_get_start_line(html), {}};
  // The blocks are built apart from the document, so that its tree changes only once they are
  // complete.
  cmark_node* holder = cmark_node_new(CMARK_NODE_DOCUMENT);
  if (const HtmlDoc doc = ParseHtml(Literal(html))) {
    if (const xmlNode* body = Body(doc.get())) FlowInto(b, body, holder);
  }
  // A copy of the list, because the nodes leave the holder while it is gone through.
  std::vector<cmark_node*> blocks = Children(holder);
  cmark_node* first = blocks.empty() ? nullptr : blocks.front();
  // The node's type is changed in place if it can be; when that fails, the blocks go in the other
  // way, before the node.
  if (first && TakesThePlace(first) && cmark_node_set_type(html, TypeOf(first))) {
    if (TypeOf(first) == CMARK_NODE_HEADING) {
      cmark_node_set_heading_level(html, cmark_node_get_heading_level(first));
    }
    while (cmark_node* child = cmark_node_first_child(first)) Append(html, child);
    Free(first);
    cmark_node* at = html;
    // Each block goes after the one placed last, which keeps their order.
    for (size_t k = 1; k < blocks.size(); ++k) {
      cmark_node_insert_after(at, blocks[k]);
      at = blocks[k];
    }
  } else {
    // With no blocks, because the HTML shows nothing or could not be parsed, this just removes the
    // node.
    for (cmark_node* block : blocks) cmark_node_insert_before(html, block);
    Free(html);
  }
  // The blocks have been moved out or freed by now, so this does not take them along.
  cmark_node_free(holder);
}

std::string StartTagAttribute(std::string_view html, std::string_view name, const char* attribute) {
  const HtmlDoc doc = ParseHtml(html);
  // The parser builds a whole document around a lone tag, so the element has to be searched for.
  // The name must be in lower case, as libxml2 stores HTML names.
  const xmlNode* e = doc ? FindElement(xmlDocGetRootElement(doc.get()), name) : nullptr;
  return e ? Attribute(e, attribute) : "";
}

Anchors AnchorsOf(std::string_view html) {
  Anchors out;
  const HtmlDoc doc = ParseHtml(html);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  // Every node, depth first and without recursion (HTML may nest deep).
  for (const xmlNode* n = root; n;) {
    if (n->type == XML_ELEMENT_NODE) {
      // Either attribute can name an anchor; an element that has both adds both, the id first.
      for (const char* attribute : {"id", "name"}) {
        if (std::string name = Attribute(n, attribute); !name.empty()) {
          out.names.push_back(std::move(name));
        }
      }
    } else if (n->type == XML_TEXT_NODE && !IsBlank(TextOf(n))) {
      out.shows_text = true;
    }
    // Children come before siblings, so the names are in document order.
    if (n->children) {
      n = n->children;
      continue;
    }
    while (n != root && !n->next) n = n->parent;
    // The climb has stopped at a node with a next sibling or at the root, which ends the walk.
    n = n == root ? nullptr : n->next;
  }
  return out;
}

}  // namespace makebook::raw_html
