/*
 * Sorts HTML element names into roles and edits the inline nodes of a cmark tree until they read
 * as laid-out text. FinishInlines is the last pass over a paragraph, heading or cell: it collapses
 * blanks, drops leading breaks, then trailing blanks, and reports whether something is left. Its
 * after_blank flag travels by reference from leaf to leaf, so a blank that ends one text swallows
 * the blank that starts the next, even across emphasis. Several helpers free nodes, so a caller
 * must step past a node, or copy its literal, before that.
 */
#include "makebook/formats/raw_html_nodes.h"

#include <algorithm>
#include <map>
#include <set>

namespace makebook::raw_html {
namespace {

cmark_node* DeepestLast(cmark_node* n) {
  while (cmark_node* last = cmark_node_last_child(n)) n = last;
  return n;
}

// The last leaf under top, in reading order, that is not blank text.
cmark_node* LastShown(cmark_node* top) {
  // Without this test an empty top would come back as its own last leaf, since DeepestLast returns
  // a childless node itself.
  cmark_node* n = cmark_node_last_child(top) ? DeepestLast(top) : nullptr;
  while (n && TypeOf(n) == CMARK_NODE_TEXT && IsBlank(Literal(n))) {
    while (n != top && !cmark_node_previous(n)) n = cmark_node_parent(n);
    n = n == top ? nullptr : DeepestLast(cmark_node_previous(n));
  }
  return n;
}

cmark_node* DeepestFirst(cmark_node* n) {
  while (cmark_node* first = cmark_node_first_child(n)) n = first;
  return n;
}

// Line breaks at the start of a paragraph, heading or cell (before any text
// but blanks) show nothing but an empty line, where a paragraph has one anyway.
void DropLeadingBreaks(cmark_node* top) {
  cmark_node* n = cmark_node_first_child(top) ? DeepestFirst(top) : nullptr;
  while (n) {
    const cmark_node_type type = TypeOf(n);
    if (type != CMARK_NODE_LINEBREAK && !(type == CMARK_NODE_TEXT && IsBlank(Literal(n)))) return;
    // The walk moves on before the break is freed, because a freed node has no next or parent to
    // follow. Blank texts are passed over but stay.
    cmark_node* leaf = n;
    while (n != top && !cmark_node_next(n)) n = cmark_node_parent(n);
    n = n == top ? nullptr : DeepestFirst(cmark_node_next(n));
    if (type == CMARK_NODE_LINEBREAK) Free(leaf);
  }
}

constexpr std::string_view kNoBreakSpace = "\u00A0";

// Blanks (no-break spaces too) and line breaks at the end of a paragraph,
// heading or cell show nothing, inside a link or emphasis too.
void DropTrailingBlanks(cmark_node* top) {
  while (cmark_node_last_child(top)) {
    cmark_node* last = DeepestLast(top);
    const cmark_node_type type = TypeOf(last);
    if (type == CMARK_NODE_TEXT) {
      std::string text(Literal(last));
      // A no-break space is two bytes in UTF-8, so it is matched as a string and removed whole;
      // half of one would leave broken text.
      while (!text.empty() && (IsSpace(text.back()) || text.ends_with(kNoBreakSpace))) {
        text.resize(IsSpace(text.back()) ? text.size() - 1 : text.size() - kNoBreakSpace.size());
      }
      if (!text.empty()) {
        cmark_node_set_literal(last, text.c_str());
        return;
      }
    } else if (type != CMARK_NODE_LINEBREAK && type != CMARK_NODE_SOFTBREAK &&
               type != CMARK_NODE_EMPH && type != CMARK_NODE_STRONG) {
      return;  // shows something, or (a Markdown link) its note
    }
    // An emphasis emptied here becomes the deepest last node itself and goes in the next round, so
    // no empty shell stays at the end.
    Free(last);
  }
}

// With "a " followed by an emphasis holding " b", the flag is still set on entering the emphasis,
// and its text becomes "b". A code span clears it, so a blank after code is kept.
void CollapseBlanks(cmark_node* n, bool& after_blank, bool every_run) {
  for (cmark_node* c = cmark_node_first_child(n); c; c = cmark_node_next(c)) {
    const cmark_node_type type = TypeOf(c);
    if (type == CMARK_NODE_TEXT) {
      cmark_node_set_literal(c, Collapsed(Literal(c), after_blank, every_run).c_str());
    } else if (type == CMARK_NODE_LINEBREAK || type == CMARK_NODE_SOFTBREAK) {
      after_blank = true;
    } else if (cmark_node_first_child(c)) {
      CollapseBlanks(c, after_blank, every_run);
    } else {
      after_blank = false;
    }
  }
}

// The cells take any inline through an extension of their own, which lives
// as long as the program, as the table extension does.
int HoldsAnyInline(cmark_syntax_extension*, cmark_node*, cmark_node_type child) {
  // The mask leaves only the block-or-inline bits of the type, so inline types added by extensions
  // pass too.
  return (child & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE;
}

cmark_syntax_extension* AnyInlineExtension() {
  static cmark_syntax_extension* const extension = [] {
    cmark_syntax_extension* e = cmark_syntax_extension_new("any_inline_cell");
    cmark_syntax_extension_set_can_contain_func(e, HoldsAnyInline);
    return e;
  }();
  return extension;
}

// Compared by name because the table extension gets its node types at run time, not from the core
// enum.
bool IsTableCell(cmark_node* n) {
  return std::string_view(cmark_node_get_type_string(n)) == "table_cell";
}

}  // namespace

// ---- What an element is to the book --------------------------------------------

Role RoleOf(std::string_view name) {
  static const std::map<std::string_view, Role> kRoles = {
      {"script", Role::kHidden},    {"style", Role::kHidden},    {"template", Role::kHidden},
      {"head", Role::kHidden},      {"title", Role::kHidden},    {"noscript", Role::kHidden},
      {"meta", Role::kHidden},      {"link", Role::kHidden},     {"base", Role::kHidden},
      {"colgroup", Role::kHidden},  {"col", Role::kHidden},      {"source", Role::kHidden},
      {"track", Role::kHidden},     {"param", Role::kHidden},    {"iframe", Role::kMedia},
      {"frame", Role::kMedia},      {"video", Role::kMedia},     {"audio", Role::kMedia},
      {"object", Role::kMedia},     {"embed", Role::kMedia},     {"canvas", Role::kMedia},
      {"svg", Role::kMedia},        {"applet", Role::kMedia},    {"br", Role::kBreak},
      {"img", Role::kImage},        {"a", Role::kLink},          {"b", Role::kStrong},
      {"strong", Role::kStrong},    {"i", Role::kEmphasis},      {"em", Role::kEmphasis},
      {"cite", Role::kEmphasis},    {"var", Role::kEmphasis},    {"dfn", Role::kEmphasis},
      {"code", Role::kCode},        {"kbd", Role::kCode},        {"samp", Role::kCode},
      {"tt", Role::kCode},          {"h1", Role::kHeading},      {"h2", Role::kHeading},
      {"h3", Role::kHeading},       {"h4", Role::kHeading},      {"h5", Role::kHeading},
      {"h6", Role::kHeading},       {"summary", Role::kSummary}, {"p", Role::kBlock},
      {"div", Role::kBlock},        {"center", Role::kBlock},    {"details", Role::kBlock},
      {"section", Role::kBlock},    {"article", Role::kBlock},   {"header", Role::kBlock},
      {"footer", Role::kBlock},     {"main", Role::kBlock},      {"nav", Role::kBlock},
      {"aside", Role::kBlock},      {"figure", Role::kBlock},    {"figcaption", Role::kBlock},
      {"address", Role::kBlock},    {"dl", Role::kBlock},        {"dt", Role::kBlock},
      {"dd", Role::kBlock},         {"form", Role::kBlock},      {"fieldset", Role::kBlock},
      {"legend", Role::kBlock},     {"hgroup", Role::kBlock},    {"dialog", Role::kBlock},
      {"body", Role::kBlock},       {"html", Role::kBlock},      {"ul", Role::kList},
      {"ol", Role::kList},          {"menu", Role::kList},       {"li", Role::kItem},
      {"blockquote", Role::kQuote}, {"pre", Role::kPre},         {"listing", Role::kPre},
      {"xmp", Role::kPre},          {"hr", Role::kRule},         {"table", Role::kTable},
      {"thead", Role::kRowGroup},   {"tbody", Role::kRowGroup},  {"tfoot", Role::kRowGroup},
      {"tr", Role::kRow},           {"td", Role::kCell},         {"th", Role::kCell},
      {"caption", Role::kCaption},
  };
  const auto it = kRoles.find(name);
  return it == kRoles.end() ? Role::kText : it->second;
}

// Being void is apart from the role: br is kBreak and img is kImage, while wbr and input are not
// in the role table and so count as kText.
bool IsVoid(std::string_view name) {
  static const std::set<std::string_view> kVoid = {"area",  "base",   "br",    "col",  "embed",
                                                   "hr",    "img",    "input", "link", "meta",
                                                   "param", "source", "track", "wbr"};
  return kVoid.contains(name);
}

// kCell is left to the default although kRow is listed: a row starts a new line, its cells do not.
bool BreaksLines(Role role) {
  switch (role) {
    case Role::kBlock:
    case Role::kList:
    case Role::kItem:
    case Role::kQuote:
    case Role::kPre:
    case Role::kRule:
    case Role::kTable:
    case Role::kRowGroup:
    case Role::kRow:
    case Role::kCaption:
    case Role::kHeading:
    case Role::kSummary:
      return true;
    default:
      return false;
  }
}

std::string LostMessage(std::string_view name) {
  return "the <" + std::string(name) + "> is left out of the book: it has no text to show";
}

// ---- Nodes of the Markdown tree -----------------------------------------------------

bool IsSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsSpace);
}

cmark_node_type TypeOf(cmark_node* n) {
  return cmark_node_get_type(n);
}

// The view points into the node's own memory, so it ends when the literal is set again or the node
// is freed. A node without a literal gives an empty view.
std::string_view Literal(cmark_node* n) {
  const char* text = cmark_node_get_literal(n);
  return text ? text : "";
}

cmark_node* Append(cmark_node* parent, cmark_node* child) {
  cmark_node_append_child(parent, child);
  return child;
}

cmark_node* NewText(const std::string& text) {
  cmark_node* n = cmark_node_new(CMARK_NODE_TEXT);
  cmark_node_set_literal(n, text.c_str());
  return n;
}

void Free(cmark_node* n) {
  cmark_node_unlink(n);
  cmark_node_free(n);
}

// Each insert takes the first child out of n, which keeps the order and ends the loop. That relies
// on n having a parent that may hold these children.
void Unwrap(cmark_node* n) {
  while (cmark_node* child = cmark_node_first_child(n)) cmark_node_insert_before(n, child);
  Free(n);
}

// A snapshot, so that a caller can free or retype the nodes while going through them.
std::vector<cmark_node*> Children(cmark_node* n) {
  std::vector<cmark_node*> out;
  for (cmark_node* c = cmark_node_first_child(n); c; c = cmark_node_next(c)) out.push_back(c);
  return out;
}

// Judges what is under n, not n itself, which is how EndLink can ask whether a link is empty.
bool ShowsText(cmark_node* n) {
  for (cmark_node* c = cmark_node_first_child(n); c; c = cmark_node_next(c)) {
    switch (TypeOf(c)) {
      case CMARK_NODE_TEXT:
        if (!IsBlank(Literal(c))) return true;
        break;
      case CMARK_NODE_CODE:
      case CMARK_NODE_LINK:
      case CMARK_NODE_IMAGE:
        return true;
      default:
        if (ShowsText(c)) return true;
    }
  }
  return false;
}

// Blank text after a break does not hide it: "one", a break and " " still count as a line start,
// as LastShown skips the blank.
bool AtLineStart(cmark_node* top) {
  cmark_node* last = LastShown(top);
  return !last || TypeOf(last) == CMARK_NODE_LINEBREAK;
}

void BreakLine(cmark_node* into, cmark_node* top) {
  if (!AtLineStart(top)) Append(into, cmark_node_new(CMARK_NODE_LINEBREAK));
}

// With after_blank set, "  b  c" gives "b c" when every_run is true and "b  c" when it is false:
// the leading blanks go either way, the inner run only in HTML text. The flag leaves telling
// whether the text ended in a blank, and empty text does not change it.
std::string Collapsed(std::string_view text, bool& after_blank, bool every_run) {
  std::string out;
  bool leading = true;
  for (char ch : text) {
    if (!IsSpace(ch)) {
      out.push_back(ch);
      after_blank = false;
      leading = false;
    } else if (!after_blank) {
      out.push_back(' ');
      after_blank = true;
    } else if (!every_run && !leading) {
      out.push_back(ch);
    }
  }
  return out;
}

// Starts with after_blank set, as at a line start. A break, " Hello  world " and a break end up as
// "Hello world". A lone no-break space is not blank to IsBlank, but the trailing pass removes it,
// so the result is false.
bool FinishInlines(cmark_node* top, bool every_run) {
  bool after_blank = true;
  CollapseBlanks(top, after_blank, every_run);
  DropLeadingBreaks(top);
  DropTrailingBlanks(top);
  return ShowsText(top);
}

void MakeCodeSpans(cmark_node* wrapper, bool html_text) {
  bool after_blank = true;
  if (html_text) CollapseBlanks(wrapper, after_blank, true);
  for (cmark_node* c : Children(wrapper)) {
    if (TypeOf(c) != CMARK_NODE_TEXT) continue;
    // Copied because changing the type can discard the literal, and a view would then dangle.
    // Blank HTML text at the start has collapsed to nothing by now and makes no span.
    const std::string code(Literal(c));
    if (code.empty() || !cmark_node_set_type(c, CMARK_NODE_CODE)) {
      Free(c);
    } else {
      cmark_node_set_literal(c, code.c_str());
    }
  }
  Unwrap(wrapper);
}

// The link may be freed here, when both its content and title are blank, so the caller must not
// use it afterwards.
void EndLink(cmark_node* link, const std::string& title) {
  if (!IsBlank(title)) cmark_node_set_title(link, title.c_str());
  if (ShowsText(link)) return;
  if (IsBlank(title)) return Unwrap(link);
  Append(link, NewText(title));
}

// cmark asks a node's extension what the node may contain, so swapping the extension changes the
// rule for this cell alone. The old one is read before the swap, and the cell must outlive this
// object, whose destructor puts it back.
FillingCell::FillingCell(cmark_node* cell)
    : cell_(IsTableCell(cell) ? cell : nullptr), extension_(cmark_node_get_syntax_extension(cell)) {
  if (cell_) cmark_node_set_syntax_extension(cell_, AnyInlineExtension());
}

FillingCell::~FillingCell() {
  if (cell_) cmark_node_set_syntax_extension(cell_, extension_);
}

}  // namespace makebook::raw_html
