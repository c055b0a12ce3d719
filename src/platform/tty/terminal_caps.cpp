#include "platform/tty/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/tty/keymap.h"

namespace platform::tty {
namespace {

bool Given(const char* value) {
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// Padding asks an old terminal for time to catch up; today's terminals need
// none, and tputs (which would act on it) is not how the writer sends.
std::string WithoutPadding(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

std::string String(const char* name) {
  const char* value = tigetstr(name);
  return Given(value) ? WithoutPadding(value) : std::string();
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

TerminalCaps ReadTerminalCaps() {
  TerminalCaps caps;
  if (cur_term == nullptr) return caps;
  struct Entry {
    const char* name;
    std::string TerminalCaps::*field;
  };
  static constexpr Entry kStrings[] = {
      {"cup", &TerminalCaps::cup},     {"hpa", &TerminalCaps::hpa},
      {"cuf", &TerminalCaps::cuf},     {"cub", &TerminalCaps::cub},
      {"cud", &TerminalCaps::cud},     {"cuu", &TerminalCaps::cuu},
      {"cuf1", &TerminalCaps::cuf1},   {"cub1", &TerminalCaps::cub1},
      {"cud1", &TerminalCaps::cud1},   {"cuu1", &TerminalCaps::cuu1},
      {"cr", &TerminalCaps::cr},       {"home", &TerminalCaps::home},
      {"el", &TerminalCaps::el},       {"csr", &TerminalCaps::csr},
      {"ind", &TerminalCaps::ind},     {"ri", &TerminalCaps::ri},
      {"indn", &TerminalCaps::indn},   {"rin", &TerminalCaps::rin},
      {"rep", &TerminalCaps::rep},     {"sgr0", &TerminalCaps::sgr0},
      {"bold", &TerminalCaps::bold},   {"smul", &TerminalCaps::smul},
      {"rev", &TerminalCaps::rev},     {"blink", &TerminalCaps::blink},
      {"setaf", &TerminalCaps::setaf}, {"setab", &TerminalCaps::setab},
      {"op", &TerminalCaps::op},       {"civis", &TerminalCaps::civis},
      {"cnorm", &TerminalCaps::cnorm}, {"cvvis", &TerminalCaps::cvvis},
  };
  for (const Entry& entry : kStrings) caps.*entry.field = String(entry.name);
  caps.bce = Flag("bce");
  caps.am = Flag("am");
  caps.xenl = Flag("xenl");
  caps.colours = tigetnum("colors");
  caps.pairs = tigetnum("pairs");
  caps.has_colours = caps.colours >= 8 && !caps.setaf.empty() && !caps.setab.empty();
  return caps;
}

// One pass over the strings the description holds, standard and extended,
// instead of a tigetstr that looks for each name in turn. The description
// is read as term.h's own macros read it.
std::vector<const char*> DescribedKeyStrings() {
  std::vector<const char*> found(TerminfoKeys().size(), nullptr);
  const auto* type = reinterpret_cast<const TERMTYPE*>(cur_term);
  if (type == nullptr) return found;
  auto note = [&](const char* name, const char* value) {
    if (name == nullptr || name[0] != 'k' || value == nullptr ||
        value == reinterpret_cast<const char*>(-1) || value[0] == '\0') {
      return;
    }
    const int index = TerminfoKeyIndex(name);
    if (index >= 0) found[static_cast<size_t>(index)] = value;
  };
  const int standard = type->num_Strings - type->ext_Strings;
  for (int i = 0; i < standard && i < STRCOUNT; ++i) note(strnames[i], type->Strings[i]);
  const int names_before = type->ext_Booleans + type->ext_Numbers;
  for (int i = 0; i < type->ext_Strings; ++i) {
    note(type->ext_Names[names_before + i], type->Strings[standard + i]);
  }
  return found;
}

bool OpenTerminalDescription(int fd) {
  const char* term = std::getenv("TERM");
  const char* current = cur_term != nullptr ? termname() : nullptr;
  if (term != nullptr && current != nullptr && std::strcmp(term, current) == 0) return true;
  CloseTerminalDescription();
  int error = 0;
  return setupterm(nullptr, fd, &error) == OK;
}

void CloseTerminalDescription() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

bool LoadTerminalCaps(const char* name, TerminalCaps& caps) {
  TERMINAL* saved = cur_term;
  int error = 0;
  // Only the description is wanted: no terminal is opened or changed.
  set_curterm(nullptr);
  if (setupterm(name, -1, &error) != OK) {
    set_curterm(saved);
    caps = TerminalCaps{};
    return false;
  }
  caps = ReadTerminalCaps();
  del_curterm(cur_term);
  set_curterm(saved);
  return true;
}

namespace {

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

// The common form of cursor addressing and moves (ESC [ %i%p1%d ; %p2%d H):
// only %i, %p1, %p2, %d and %% in it. Expanded here in a few steps, onto
// out; false (out then holds a part of it) for any other form, which goes
// to tparm, which interprets the whole language at some cost.
bool AppendSimple(const std::string& cap, int p1, int p2, std::string& out) {
  int params[2] = {p1, p2};
  int pushed = -1;
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] != '%') {
      out += cap[i];
      continue;
    }
    if (++i >= cap.size()) return false;
    const char op = cap[i];
    if (op == '%') {
      out += '%';
    } else if (op == 'i') {
      ++params[0];
      ++params[1];
    } else if (op == 'p' && i + 1 < cap.size() && (cap[i + 1] == '1' || cap[i + 1] == '2')) {
      pushed = params[cap[++i] - '1'];
    } else if (op == 'd' && pushed >= 0) {
      AppendNumber(out, pushed);
      pushed = -1;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void AppendExpanded(std::string& out, const std::string& cap, int p1, int p2) {
  if (cap.empty()) return;
  const size_t start = out.size();
  if (p1 >= 0 && p2 >= 0 && AppendSimple(cap, p1, p2, out)) return;
  out.resize(start);
  const char* expanded = tiparm(cap.c_str(), p1, p2);
  if (expanded != nullptr) out += expanded;
}

std::string Expand(const std::string& cap, int p1, int p2) {
  std::string expanded;
  AppendExpanded(expanded, cap, p1, p2);
  return expanded;
}

}  // namespace platform::tty
