// The page's keys on their own: each key's action, the keys that act as
// another because keys are compared upper-cased, and the tables themselves.
#include "app/page_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

namespace keys = platform::keys;
using app::PageAction;
using app::PageActionOf;
using platform::Key;

std::string Name(Key key) {
  return std::string(key.extended ? "extended " : "plain ") + std::to_string(key.code);
}

TEST(PageKeys, EachKeyAndEachKeyThatActsAsAnother) {
  struct Case {
    const char* name;
    Key key;
    PageAction action;
  };
  const Case cases[] = {
      {"Up", keys::kUp, PageAction::kLineUp},
      {"Down", keys::kDown, PageAction::kLineDown},
      {"Space", keys::Char(' '), PageAction::kLineDown},
      {"Left", keys::kLeft, PageAction::kColumnLeft},
      {"Right", keys::kRight, PageAction::kColumnRight},
      {"Ctrl+Left", keys::kCtrlLeft, PageAction::kStepLeft},
      {"Del", keys::kDel, PageAction::kStepLeft},
      {"Shift+Tab", keys::kShiftTab, PageAction::kStepLeft},
      {"Ctrl+Right", keys::kCtrlRight, PageAction::kStepRight},
      {"Shift+F1", keys::kShiftF1, PageAction::kStepRight},
      {"Tab", keys::kTab, PageAction::kStepRight},
      {"PgUp", keys::kPgUp, PageAction::kPageUp},
      {"PgDn", keys::kPgDn, PageAction::kPageDown},
      {"Home", keys::kHome, PageAction::kHome},
      {"Ctrl+PgUp", keys::kCtrlPgUp, PageAction::kHome},
      {"End", keys::kEnd, PageAction::kEnd},
      {"Ctrl+PgDn", keys::kCtrlPgDn, PageAction::kEnd},
      {"Alt+C", keys::kAltC, PageAction::kCycleColours},
      {"Esc", keys::kEsc, PageAction::kMenuOrQuit},
      {"M", keys::Char('M'), PageAction::kSectionMenu},
      {"m", keys::Char('m'), PageAction::kSectionMenu},
      {"F10", keys::kF10, PageAction::kSectionMenu},
      {"f", keys::Char('f'), PageAction::kFindText},
      {"r", keys::Char('r'), PageAction::kRepeatSearch},
      {"i", keys::Char('i'), PageAction::kShowInfo},
      {"t", keys::Char('t'), PageAction::kSendToFile},
      {"p", keys::Char('p'), PageAction::kPrint},
      {"x", keys::Char('x'), PageAction::kExecuteLink},
      {"q", keys::Char('q'), PageAction::kQuit},
      {"Q", keys::Char('Q'), PageAction::kQuit},
      // Enter repeats a search only right after one, which the key loop knows.
      {"Enter", keys::kEnter, PageAction::kNone},
      {"Ins", keys::kIns, PageAction::kNone},
      {"Shift+F3, the upper-cased code of Ctrl+PgDn", keys::Extended(0x56), PageAction::kNone},
      {"Ctrl+End, upper-cased to nothing", keys::kCtrlEnd, PageAction::kNone},
      {"plain H, the code of Up", keys::Char('H'), PageAction::kNone},
      {"extended M, the code of Right", keys::Extended('M'), PageAction::kColumnRight},
      {"Alt+F1 acts as Up", keys::AltF(1), PageAction::kLineUp},
      {"Alt+F10 acts as PgDn", keys::AltF(10), PageAction::kPageDown},
      {"Ctrl+F7 acts as F10", keys::CtrlF(7), PageAction::kSectionMenu},
      {"Ctrl+F10 acts as Home", keys::CtrlF(10), PageAction::kHome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageActionOf(c.key), c.action);
  }
}

// Every extended key of 0x61 to 0x7A acts as the one 0x20 below it, but
// Ctrl+PgDn, which acts as End; every other extended key as itself.
TEST(PageKeys, AnExtendedKeyActsAsItsUpperCasedCode) {
  for (int code = 0x61; code <= 0x7A; ++code) {
    const Key key = keys::Extended(code);
    SCOPED_TRACE(Name(key));
    const PageAction expected =
        key == keys::kCtrlPgDn ? PageAction::kEnd : PageActionOf(keys::Extended(code - 0x20));
    EXPECT_EQ(PageActionOf(key), expected);
  }
}

// A plain letter acts as its capital; no other plain key changes.
TEST(PageKeys, APlainLetterActsAsItsCapital) {
  for (int code = 'a'; code <= 'z'; ++code) {
    SCOPED_TRACE(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(PageActionOf(keys::Char(code)), PageActionOf(keys::Char(code - 'a' + 'A')));
  }
}

// Each key stands once, in the table of its kind, and means something.
TEST(PageKeys, EveryKeyStandsOnceInTheTableOfItsKind) {
  std::set<std::pair<bool, int>> seen;
  const auto check = [&](const auto& table, bool extended) {
    for (const app::PageKey& k : table) {
      SCOPED_TRACE(Name(k.key));
      EXPECT_EQ(k.key.extended, extended);
      EXPECT_NE(k.action, PageAction::kNone);
      EXPECT_TRUE(seen.insert({k.key.extended, k.key.code}).second) << "twice";
      EXPECT_EQ(PageActionOf(k.key), k.action);
    }
  };
  check(app::page_keys::kExtended, true);
  check(app::page_keys::kPlain, false);
}

}  // namespace
