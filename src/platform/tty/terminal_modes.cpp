#include "platform/tty/terminal_modes.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace platform::tty {
namespace {

constexpr const char* kWheelOn = "\x1b[?1007h";
constexpr const char* kWheelOff = "\x1b[?1007l";
// Mouse reporting (normal, button-event, any-event tracking, SGR form) and
// bracketed paste off.
constexpr const char* kForeignModesOff = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?2004l";

}  // namespace

ModeTexts ChooseModeTexts(const ModeCaps& caps, bool wheel_as_keys) {
  const bool private_modes = caps.cup.starts_with("\x1b[");
  const bool wheel = wheel_as_keys && private_modes && !caps.smcup.empty();
  const std::string foreign_off = private_modes ? kForeignModesOff : "";
  ModeTexts texts;
  texts.take_over = foreign_off + caps.smcup + caps.smkx + (wheel ? kWheelOn : "");
  texts.give_back = (wheel ? kWheelOff : "") + foreign_off + caps.rmcup + caps.rmkx;
  // The wheel's mode off whether or not it was asked for: an end that finds
  // the terminal in an unknown state does not know who turned it on.
  const std::string any_wheel_off = private_modes && !caps.smcup.empty() ? kWheelOff : "";
  texts.end_handed_over = caps.sgr0 + caps.cnorm + any_wheel_off + foreign_off + caps.rmkx;
  texts.crash = texts.end_handed_over + caps.rmcup;
  return texts;
}

bool WheelAsKeysWanted(const char* book_mouse) {
  return book_mouse == nullptr || std::strcmp(book_mouse, "0") != 0;
}

std::string DescriptionString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string text(value);
  for (size_t start; (start = text.find("$<")) != std::string::npos;) {
    const size_t end = text.find('>', start);
    if (end == std::string::npos) break;
    text.erase(start, end - start + 1);
  }
  return text;
}

ModeCaps ReadModeCaps() {
  ModeCaps caps;
  caps.smcup = DescriptionString("smcup");
  caps.rmcup = DescriptionString("rmcup");
  caps.smkx = DescriptionString("smkx");
  caps.rmkx = DescriptionString("rmkx");
  caps.sgr0 = DescriptionString("sgr0");
  caps.cnorm = DescriptionString("cnorm");
  caps.cup = DescriptionString("cup");
  return caps;
}

}  // namespace platform::tty
