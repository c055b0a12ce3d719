// The page's keys: what each key does while the page is shown, in one table
// that names every key, also those that act as another one.
#pragma once

#include <array>

#include "platform/key_codes.h"

namespace app {

enum class PageAction {
  kNone,
  kLineUp,
  kLineDown,
  kColumnLeft,  // sideways by one column
  kColumnRight,
  kStepLeft,  // sideways by eight columns
  kStepRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kCycleColours,
  kMenuOrQuit,  // the section menu, or the quit question in a book without one
  kSectionMenu,
  kFindText,
  kRepeatSearch,
  kShowInfo,
  kSendToFile,
  kPrint,
  kExecuteLink,
  kQuit,
};

struct PageKey {
  platform::Key key;
  PageAction action;
};

namespace page_keys {
namespace keys = platform::keys;
using enum PageAction;

// Extended keys by their scan code as read. The keys are compared
// upper-cased, on scan codes as on characters, so an extended key of 0x61
// to 0x7A acts as the one 0x20 below it; those are named here with the key
// they act as. Ctrl+PgDn (0x76) is the one exception: it acts as End.
inline constexpr std::array kExtended = {
    PageKey{keys::kUp, kLineUp},
    PageKey{keys::AltF(1), kLineUp},  // 0x68
    PageKey{keys::kDown, kLineDown},
    PageKey{keys::AltF(9), kLineDown},  // 0x70
    PageKey{keys::kLeft, kColumnLeft},
    PageKey{keys::AltF(4), kColumnLeft},  // 0x6B
    PageKey{keys::kRight, kColumnRight},
    PageKey{keys::AltF(6), kColumnRight},  // 0x6D
    PageKey{keys::kDel, kStepLeft},
    PageKey{keys::kCtrlLeft, kStepLeft},  // 0x73, as Del
    PageKey{keys::kShiftTab, kStepLeft},
    PageKey{keys::kShiftF1, kStepRight},
    PageKey{keys::kCtrlRight, kStepRight},  // 0x74, as Shift+F1
    PageKey{keys::kPgUp, kPageUp},
    PageKey{keys::AltF(2), kPageUp},  // 0x69
    PageKey{keys::kPgDn, kPageDown},
    PageKey{keys::AltF(10), kPageDown},  // 0x71
    PageKey{keys::kHome, kHome},
    PageKey{keys::kCtrlPgUp, kHome},
    PageKey{keys::CtrlF(10), kHome},  // 0x67
    PageKey{keys::kEnd, kEnd},
    PageKey{keys::kCtrlPgDn, kEnd},
    PageKey{keys::AltF(8), kEnd},  // 0x6F
    PageKey{keys::kAltC, kCycleColours},
    PageKey{keys::kF10, kSectionMenu},
    PageKey{keys::CtrlF(7), kSectionMenu},  // 0x64, as F10
};

// Plain keys, upper-cased.
inline constexpr std::array kPlain = {
    PageKey{keys::kTab, kStepRight},     PageKey{keys::Char(' '), kLineDown},
    PageKey{keys::kEsc, kMenuOrQuit},    PageKey{keys::Char('M'), kSectionMenu},
    PageKey{keys::Char('F'), kFindText}, PageKey{keys::Char('R'), kRepeatSearch},
    PageKey{keys::Char('I'), kShowInfo}, PageKey{keys::Char('T'), kSendToFile},
    PageKey{keys::Char('P'), kPrint},    PageKey{keys::Char('X'), kExecuteLink},
    PageKey{keys::Char('Q'), kQuit},
};

}  // namespace page_keys

// What the key as read does on the page; kNone for a key not in the tables.
PageAction PageActionOf(platform::Key key);

}  // namespace app
