#include "makebook/formats/raw_html.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "makebook/formats/raw_html_blocks.h"
#include "makebook/formats/raw_html_nodes.h"

namespace makebook {
namespace raw_html {
namespace {

// ---- Tags among the inline text ----------------------------------------------------

struct Tag {
  std::string name;  // lower case; empty for a comment, a declaration, ...
  bool closing = false;
};

Tag ReadTag(std::string_view html) {
  Tag t;
  if (!html.starts_with('<')) return t;
  html.remove_prefix(1);
  t.closing = html.starts_with('/');
  if (t.closing) html.remove_prefix(1);
  for (char ch : html) {
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') break;
    t.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  }
  return t;
}

// An element whose start tag stands among the inline text, and the node
// (the start tag's own) that holds what follows it until its end tag.
struct OpenElement {
  std::string name;
  Role role = Role::kText;
  cmark_node* node = nullptr;
  std::string title;  // of a link
};

// The inlines of one container as they are put in their elements.
struct Regrouping {
  std::vector<Diagnostic>& diagnostics;
  cmark_node* container = nullptr;
  std::vector<OpenElement> open;
  std::string hiding;  // the element whose end tag ends a part that shows nothing
  cmark_node* Into() const { return open.empty() ? container : open.back().node; }
};

void WarnAt(Regrouping& r, cmark_node* n, std::string_view name) {
  r.diagnostics.push_back(
      {Diagnostic::Kind::kWarning, cmark_node_get_start_line(n), 0, LostMessage(name)});
}

// The innermost open element ends.
void Close(Regrouping& r) {
  const OpenElement e = r.open.back();
  r.open.pop_back();
  switch (e.role) {
    case Role::kCode:
      return MakeCodeSpans(e.node, false);
    case Role::kMedia:
      if (ShowsText(e.node)) return Unwrap(e.node);
      WarnAt(r, e.node, e.name);
      return Free(e.node);
    case Role::kLink:
      return EndLink(e.node, e.title);
    case Role::kHeading:
    case Role::kSummary:
      return BreakLine(r.Into(), r.container);
    default:
      return;
  }
}

// The start tag's node becomes a node of that type, which holds what follows.
bool Open(Regrouping& r, cmark_node* tag, const std::string& name, Role role,
          cmark_node_type type) {
  Append(r.Into(), tag);
  if (!cmark_node_set_type(tag, type)) {
    Free(tag);
    return false;
  }
  r.open.push_back({name, role, tag, {}});
  return true;
}

cmark_node_type WrapperType(Role role) {
  return role == Role::kStrong     ? CMARK_NODE_STRONG
         : role == Role::kEmphasis ? CMARK_NODE_EMPH
                                   : CMARK_NODE_CUSTOM_INLINE;  // a code span once it ends
}

void Start(Regrouping& r, cmark_node* tag, const std::string& name) {
  const Role role = RoleOf(name);
  switch (role) {
    case Role::kHidden:
      if (!IsVoid(name)) r.hiding = name;
      return Free(tag);
    case Role::kMedia:
      if (!IsVoid(name)) {
        Open(r, tag, name, role, CMARK_NODE_CUSTOM_INLINE);
        return;
      }
      WarnAt(r, tag, name);
      return Free(tag);
    case Role::kBreak:
      if (!cmark_node_set_type(tag, CMARK_NODE_LINEBREAK)) return Free(tag);
      Append(r.Into(), tag);
      return;
    case Role::kImage: {
      const std::string alt = StartTagAttribute(Literal(tag), name, "alt");
      if (alt.empty() || !cmark_node_set_type(tag, CMARK_NODE_TEXT)) return Free(tag);
      cmark_node_set_literal(tag, alt.c_str());
      Append(r.Into(), tag);
      return;
    }
    case Role::kLink: {
      const std::string address = StartTagAttribute(Literal(tag), name, "href");
      std::string title = StartTagAttribute(Literal(tag), name, "title");
      if (address.empty()) return Free(tag);
      if (!Open(r, tag, name, role, CMARK_NODE_LINK)) return;
      cmark_node_set_url(tag, address.c_str());
      r.open.back().title = std::move(title);
      return;
    }
    case Role::kStrong:
    case Role::kEmphasis:
    case Role::kCode:
      Open(r, tag, name, role, WrapperType(role));
      return;
    case Role::kHeading:
    case Role::kSummary:
      BreakLine(r.Into(), r.container);
      Open(r, tag, name, role, CMARK_NODE_STRONG);
      return;
    case Role::kCell:
      if (!AtLineStart(r.container)) Append(r.Into(), NewText(" "));
      return Free(tag);
    default:
      if (BreaksLines(role)) BreakLine(r.Into(), r.container);
      return Free(tag);
  }
}

void End(Regrouping& r, const std::string& name) {
  const auto open = std::find_if(r.open.rbegin(), r.open.rend(),
                                 [&](const OpenElement& e) { return e.name == name; });
  if (open == r.open.rend()) {
    if (BreaksLines(RoleOf(name))) BreakLine(r.Into(), r.container);
    return;
  }
  const size_t outer = static_cast<size_t>(r.open.rend() - open) - 1;
  while (r.open.size() > outer) Close(r);
}

// The tags among the inlines of a container, each a node of its own, become
// the nodes that hold the text between a start and an end tag.
void RegroupInlines(std::vector<Diagnostic>& diagnostics, cmark_node* container) {
  const FillingCell filling(container);
  Regrouping r{diagnostics, container, {}, {}};
  for (cmark_node* n : Children(container)) {
    const bool tag = TypeOf(n) == CMARK_NODE_HTML_INLINE;
    if (!tag && r.hiding.empty()) {
      Append(r.Into(), n);
      continue;
    }
    const Tag t = tag ? ReadTag(Literal(n)) : Tag{};
    if (!r.hiding.empty()) {
      if (t.closing && t.name == r.hiding) r.hiding.clear();
      Free(n);
    } else if (t.name.empty() || t.closing) {
      if (t.closing) End(r, t.name);
      Free(n);
    } else {
      Start(r, n, t.name);
    }
  }
  while (!r.open.empty()) Close(r);
  const bool shows = FinishInlines(container, false);
  if (TypeOf(container) == CMARK_NODE_PARAGRAPH && !shows) Free(container);
}

// Every node under root, depth first and without recursion (Markdown may nest
// lists, quotes and emphasis many thousands deep): an HTML block is replaced,
// and a node's inline tags are regrouped once its children are done.
void Replace(std::vector<Diagnostic>& diagnostics, cmark_node* root) {
  struct Visit {
    cmark_node* node;
    std::vector<cmark_node*> children;
    size_t next = 0;
    bool tags = false;
  };
  std::vector<Visit> stack;
  stack.push_back({root, Children(root)});
  while (!stack.empty()) {
    Visit& visit = stack.back();
    if (visit.next == visit.children.size()) {
      cmark_node* node = visit.node;
      const bool tags = visit.tags;
      stack.pop_back();
      if (tags) RegroupInlines(diagnostics, node);
      continue;
    }
    cmark_node* child = visit.children[visit.next++];
    const cmark_node_type type = TypeOf(child);
    if (type == CMARK_NODE_HTML_BLOCK) {
      ReplaceHtmlBlock(child, diagnostics);
      continue;
    }
    visit.tags = visit.tags || type == CMARK_NODE_HTML_INLINE;
    stack.push_back({child, Children(child)});
  }
}

}  // namespace
}  // namespace raw_html

void ReplaceRawHtml(cmark_node* document, std::vector<Diagnostic>& diagnostics) {
  raw_html::Replace(diagnostics, document);
}

namespace raw_html {
namespace {

// Whether the inlines of a node are nothing but tags, blanks and soft breaks.
bool OnlyTags(cmark_node* parent) {
  for (cmark_node* k = cmark_node_first_child(parent); k; k = cmark_node_next(k)) {
    const bool blank =
        TypeOf(k) == CMARK_NODE_SOFTBREAK || (TypeOf(k) == CMARK_NODE_TEXT && IsBlank(Literal(k)));
    if (!blank && TypeOf(k) != CMARK_NODE_HTML_INLINE) return false;
  }
  return true;
}

// The names of the anchors among the inlines of a node.
std::vector<std::string> AnchorsAmongInlines(cmark_node* parent) {
  std::vector<std::string> out;
  for (cmark_node* k = cmark_node_first_child(parent); k; k = cmark_node_next(k)) {
    if (TypeOf(k) != CMARK_NODE_HTML_INLINE) continue;
    const std::vector<std::string> names = AnchorsOf(Literal(k)).names;
    out.insert(out.end(), names.begin(), names.end());
  }
  return out;
}

// The anchors of a block of the document that may be only anchors: an HTML
// block, or a paragraph of tags among blanks (<a id="name"></a> alone on
// its line is one). Any other block shows text.
Anchors AnchorsOfBlock(cmark_node* block) {
  if (TypeOf(block) == CMARK_NODE_HTML_BLOCK) return AnchorsOf(Literal(block));
  if (TypeOf(block) != CMARK_NODE_PARAGRAPH || !OnlyTags(block)) return {{}, true};
  return {AnchorsAmongInlines(block), false};
}

}  // namespace
}  // namespace raw_html

std::map<cmark_node*, std::vector<std::string>> HeadingAnchorNames(cmark_node* document) {
  std::map<cmark_node*, std::vector<std::string>> out;
  std::vector<std::string> before;  // of the blocks of only anchors since the last other block
  for (cmark_node* n = cmark_node_first_child(document); n; n = cmark_node_next(n)) {
    if (raw_html::TypeOf(n) == CMARK_NODE_HEADING) {
      std::vector<std::string> names = std::move(before);
      const std::vector<std::string> inside = raw_html::AnchorsAmongInlines(n);
      names.insert(names.end(), inside.begin(), inside.end());
      if (!names.empty()) out[n] = std::move(names);
      before.clear();
      continue;
    }
    raw_html::Anchors anchors = raw_html::AnchorsOfBlock(n);
    if (anchors.shows_text) {
      before.clear();
    } else {
      before.insert(before.end(), anchors.names.begin(), anchors.names.end());
    }
  }
  return out;
}

}  // namespace makebook
