// Execute links: which lines are links, how a link line reads, the choice
// among several links, and the run of one with the terminal handed over.
#include "launch/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_books.h"
#include "screen/writer.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using launch::ExecLink;
using launch_test::AddPrograms;
using launch_test::BookWith;
using support::ViewerHarness;
namespace keys = platform::keys;

// A message row as the centred write leaves it, trimmed.
std::string Centred(const std::string& text) {
  // CentredColumn counts columns from 1, so one less is the number of blanks in front. They belong
  // to the expected text, because a trimmed row loses its trailing blanks and keeps the leading
  // ones.
  return std::string(static_cast<size_t>(screen::CentredColumn(1, 80, text.size()) - 1), ' ') +
         text;
}

// Two characters at the start of the stored line decide: "[X" alone already counts as a link,
// although ParseExecLink finds no program in it. What matters is the stored form, so a marker or
// blank in front rules the line out even if the screen would look the same.
TEST(IsLinkLine, OnlyACapitalXBracketAtTheVeryStartOfATextLine) {
  struct Case {
    const char* name;
    std::string stored;
    bool link;
  };
  // The drawing line with a leading zero byte is built with its length, 11, since a plain C string
  // would end at that zero and the case would test an empty line.
  const std::vector<Case> cases = {
      {"a link", "[X:view]see", true},
      {"options and other text", "[X -P anything:view a b]", true},
      {"a small x", "[x:view]", false},
      {"a leading blank", " [X:view]", false},
      {"the screen-only marker first", "-C-[X:view]", false},
      {"no bracket", "X:view]", false},
      {"a bracket and X only", "[X", true},
      {"a tab first", "\t[X:view]", false},
      {"a plain drawing line spelling a link", std::string("\x00[\x01X\x01:\x01v\x01]\x01", 11),
       false},
      {"a coloured drawing line spelling a link", "\x1B\x07[\x01\x07X\x01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(BookWith({c.stored}));
    EXPECT_EQ(launch::IsLinkLine(h.v, 2), c.link);
  }
  ViewerHarness h(BookWith({}));
  EXPECT_FALSE(launch::IsLinkLine(h.v, 41));  // past the last line: empty text
}

// The first colon ends the options, and the first closing bracket after it ends the link, except
// that the character right after the colon is always text. A line lacking either one gives an
// empty program with both options off, not an error.
TEST(ParseExecLink, OptionsProgramAndArguments) {
  struct Case {
    const char* line;
    // In order: the program in upper case, the arguments in the case they were written, whether -P
    // was given, whether -S was given.
    ExecLink link;
  };
  // Traced: "[X:view a:b]c]" stops at the first bracket, so the second colon stays in the argument
  // "a:b". "[X: view a]" has a blank where the program should begin, so the program is empty and
  // "view a" becomes the arguments. "[X:]" takes its bracket as text and then finds no closing
  // one. Of "-PS" only the letter after the dash counts, and an unknown option such as -Q still
  // uses up one of the two places.
  const std::vector<Case> cases = {
      {"[X:view pic.gif]shown", {"VIEW", "pic.gif", false, false}},
      {"[X -P -S:view]", {"VIEW", "", true, true}},
      {"[X-S-P:view]", {"VIEW", "", true, true}},
      {"[X   -s   -p:view]", {"VIEW", "", true, true}},
      {"[X -S:view]", {"VIEW", "", false, true}},
      {"[X -PS:view]", {"VIEW", "", true, false}},
      {"[X -Q -P:view]", {"VIEW", "", true, false}},
      {"[X -P -Q -S:view]", {"VIEW", "", true, false}},  // a third option is ignored
      {"[X see the picture:view]", {"VIEW", "", false, false}},
      {"[X:View ArG  Two  ]", {"VIEW", "ArG  Two  ", false, false}},
      {"[X:view     ]", {"VIEW", "", false, false}},
      {"[X: view a]", {"", "view a", false, false}},
      {"[X:pics\\show.exe -x]", {"PICS\\SHOW.EXE", "-x", false, false}},
      {"[X:]view]", {"]VIEW", "", false, false}},  // the first character is always text
      {"[X:view a:b]c]", {"VIEW", "a:b", false, false}},
      {"[X:view", {"", "", false, false}},   // no closing bracket
      {"[X view]", {"", "", false, false}},  // no colon
      {"[X:]", {"", "", false, false}},
      {"[X:", {"", "", false, false}},
      {"[X -", {"", "", false, false}},
      {"[X", {"", "", false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(launch::ParseExecLink(c.line), c.link);
  }
}

// Two links and a text line between them; the second's visible part is empty.
class TwoLinks : public ::testing::Test {
 protected:
  TwoLinks() : h(BookWith({"[X:one a]Press X for one", "between", "[X:two]"})) {
    AddPrograms(h);
    h.Start();
  }
  // The programs in the order they were started, by the file name the lookup gave: "one", where
  // the link itself reads as ONE.
  std::vector<std::string> Started() const {
    std::vector<std::string> programs;
    for (const auto& start : h.os.processes.starts) programs.push_back(start.program);
    return programs;
  }
  ViewerHarness h;
};

// The list moves in a ring and is left by Enter, X in either case, Esc or an extended key it does
// not use for moving; F10 shows that some extended keys are merely ignored. With two links, Down
// twice is back at the first.
TEST_F(TwoLinks, TheChoiceListHighlightsWholeRowsAndTheKeysChooseOrLeave) {
  struct Case {
    const char* name;
    // Pressed after the X that opens the list.
    std::vector<platform::Key> keys;
    std::vector<std::string> started;
  };
  const platform::Key enter = keys::kEnter;
  const std::vector<Case> cases = {
      {"Enter takes the first", {enter}, {"one"}},
      {"small x takes it too", {keys::Char('x')}, {"one"}},
      {"Down then Enter", {keys::kDown, enter}, {"two"}},
      {"Right moves forward", {keys::kRight, enter}, {"two"}},
      {"Down from the last goes round", {keys::kDown, keys::kDown, enter}, {"one"}},
      {"Up from the first goes round", {keys::kUp, enter}, {"two"}},
      {"Left moves back", {keys::kDown, keys::kLeft, keys::Char('X')}, {"one"}},
      {"other keys are ignored", {keys::Char('a'), keys::kF10, enter}, {"one"}},
      {"Esc leaves", {keys::kEsc}, {}},
      {"Shift+F5 (extended 88) leaves", {platform::Key{true, 88}}, {}},
      {"an extended 13 leaves", {platform::Key{true, 13}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new viewer for each case, since the recorded starts would otherwise add up from one case
    // to the next.
    ViewerHarness g(BookWith({"[X:one a]Press X for one", "between", "[X:two]"}));
    AddPrograms(g);
    g.Start();
    // The X and the keys after it are queued before the run, so the list takes its keys from the
    // same queue as the viewer.
    g.terminal.PushChar('X');
    for (const platform::Key& key : c.keys) g.terminal.PushKey(key);
    g.RunKeys();
    std::vector<std::string> started;
    for (const auto& start : g.os.processes.starts) started.push_back(start.program);
    EXPECT_EQ(started, c.started);
    // Only the part after the closing bracket is shown, and it must be back unchanged whether a
    // program ran or the list was left.
    EXPECT_EQ(support::RowTextTrimmed(g.mem(), 3), "Press X for one");
    EXPECT_EQ(support::AttrRuns(g.mem(), 3), "07*80");  // no highlight left
    EXPECT_EQ(g.v.state.TopLine, 1);
  }
}

// Row 5 belongs to a link with nothing visible, so this also shows that the highlight covers the
// full 80 columns and not just the text.
TEST_F(TwoLinks, TheFirstLinkIsHighlightedUnderThePrompt) {
  std::vector<std::string> highlighted;
  // The callback runs when the viewer waits for a key. It sets the next callback itself, because
  // the second look must come after Down has been handled; the Esc pushed there lets Press return.
  h.WhenWaiting([&] {
    EXPECT_EQ(support::RowText(h.mem(), 25), std::string(launch::kSelectPrompt));
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "4E*80");
    highlighted = {support::AttrRuns(h.mem(), 3), support::AttrRuns(h.mem(), 5)};
    h.terminal.PushKey(keys::kDown);
    h.WhenWaiting([&] {
      highlighted.push_back(support::AttrRuns(h.mem(), 3));
      highlighted.push_back(support::AttrRuns(h.mem(), 5));
      h.terminal.PushKey(keys::kEsc);
    });
  });
  h.Press(keys::Char('X'));
  // Rows 3 and 5 before Down, then rows 3 and 5 after it: 30 is black on cyan, the highlight, and
  // 07 is the normal light grey on black.
  EXPECT_EQ(highlighted, (std::vector<std::string>{"30*80", "07*80", "07*80", "30*80"}));
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(support::RowText(h.mem(), 25).substr(0, 4), " L: ");  // the status line is back
}

// The colours of the list depend on the screen: 4E and 30 in colour become 70 for both the prompt
// and the highlight, since cyan and red mean nothing on monochrome.
TEST(ExecuteLinkCommand, OnMonochromeTheListIsBlackOnLightGrey) {
  ViewerHarness h(BookWith({"[X:one]", "[X:two]"}), {.rows = 25, .colour = false});
  AddPrograms(h);
  h.Start();
  std::string prompt, highlight;
  h.WhenWaiting([&] {
    prompt = support::AttrRuns(h.mem(), 25);
    highlight = support::AttrRuns(h.mem(), 3);
    h.terminal.PushKey(keys::kEsc);
  });
  h.Press(keys::Char('X'));
  EXPECT_EQ(prompt, "70*80");
  EXPECT_EQ(highlight, "70*80");
}

// With a single link no list appears: X starts the program straight away, without a further key.
// The terminal is handed over once, and that one handover covers both the program and the pause
// after it.
TEST(ExecuteLinkCommand, OneLinkRunsAtOnceAndTheReaderComesBackToTheSamePage) {
  ViewerHarness h(BookWith({"[X:one  first \"two words\" ]Press X"}));
  AddPrograms(h);
  h.Start();
  h.Press(keys::kDown);  // TopLine 2: the link is on row 2
  bool pause_seen = false;
  // Runs while the program would have the terminal, the only moment at which the cleared screen
  // and the released state can be seen; afterwards the page is drawn again.
  h.os.processes.on_run = [&](const platform::HeadlessProcesses::Start& start) {
    EXPECT_TRUE(start.terminal_released);
    EXPECT_EQ(h.screen.mem.cursor_row, 1);  // the screen was handed over cleared
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "");
  };
  h.Press(keys::Char('x'));
  pause_seen = h.os.processes.pauses == std::vector<std::string>{std::string(launch::kPauseText)};
  ASSERT_EQ(h.os.processes.starts.size(), 1u);
  EXPECT_EQ(h.os.processes.starts[0].program, "one");
  // The parser keeps the arguments as one string. They are split at blanks only for the start:
  // quotes hold "two words" together and are dropped, and the blank before the closing bracket
  // adds no empty argument.
  EXPECT_EQ(h.os.processes.starts[0].arguments, (std::vector<std::string>{"first", "two words"}));
  // The message shows the upper-case name from the link, while the start above uses the name of
  // the file found.
  EXPECT_EQ(h.os.processes.lines, std::vector<std::string>{"Executing ONE"});
  EXPECT_TRUE(pause_seen);
  EXPECT_FALSE(h.terminal.Released());
  EXPECT_EQ(h.terminal.ReleaseCount(), 1);
  EXPECT_EQ(h.v.state.TopLine, 2);
  EXPECT_EQ(h.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "Press X");
  EXPECT_EQ(support::RowText(h.mem(), 1).substr(0, 5), "Links");
  EXPECT_EQ(support::RowText(h.mem(), 25).substr(0, 4), " L: ");
  EXPECT_FALSE(h.Ended());
}

// A link's text is code page 437, the system's names and arguments UTF-8:
// the program is looked up and started, and gets its arguments, in UTF-8,
// while the first row shows the name as the book holds it (the terminal
// shows the glyphs). The lines are raw, so that 0x7F and up are characters.
TEST(ExecuteLinkCommand, NamesAndArgumentsBeyondAsciiReachTheSystemInUtf8) {
  struct Case {
    const char* name;
    std::string link;
    std::string file;  // made on the disk
    std::string program;
    std::vector<std::string> arguments;
    std::string shown;  // the first row
  };
  // Each byte is turned into the character code page 437 shows for it: 0x82 becomes U+00E9, and
  // even the control code 0x0E becomes the note U+266B. Upper-casing touches only a to z, so
  // "caf\x82" is shown as "CAF\x82". The literals broken before an "e" or "E" need the break, or
  // the hex escape would swallow the letter as another digit.
  const std::vector<Case> cases = {
      {"arguments",
       "\x01[X:one caf\x82.txt \x8E\x99\x9A]",
       "",
       "one",
       {"caf\u00E9.txt", "\u00C4\u00D6\u00DC"},
       "Executing ONE"},
      {"a program in the current directory",
       "\x01[X:caf\x82 na\x8Bve]",
       "/home/reader/caf\u00E9",
       "caf\u00E9",
       {"na\u00EFve"},
       "Executing CAF\x82"},
      {"a program along PATH",
       "\x01[X:gr\x94\xE1"
       "e]",
       "/usr/bin/gr\u00F6\u00DFe",
       "/usr/bin/gr\u00F6\u00DFe",
       {},
       "Executing GR\x94\xE1"
       "E"},
      {"the glyphs of the control codes and 0x7F",
       "\x01[X:one \x0E\x7F]",
       "",
       "one",
       {"\u266B\u2302"},
       "Executing ONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(BookWith({c.link}));
    AddPrograms(h);
    // Leaves /usr/bin as the one PATH entry, so a file there comes back with its full path, while
    // one in the current directory keeps its bare name.
    h.os.disk.variables["PATH"] = "/usr/bin";
    if (!c.file.empty()) h.os.disk.AddFile(c.file);
    h.Start();
    h.Press(keys::Char('X'));
    EXPECT_EQ(h.run.launch.LaunchResult, launch::StartResult::kStarted);
    ASSERT_EQ(h.os.processes.starts.size(), 1u);
    EXPECT_EQ(h.os.processes.starts[0].program, c.program);
    EXPECT_EQ(h.os.processes.starts[0].arguments, c.arguments);
    EXPECT_EQ(h.os.processes.lines, std::vector<std::string>{c.shown});
  }
}

// The terminal is the program's while it runs; a size it leaves behind, larger
// or smaller, is the one the viewer goes on with.
TEST(ExecuteLinkCommand, TheViewerTakesTheTerminalsSizeAgainAfterTheProgram) {
  struct Case {
    int before;
    int after;
  };
  for (const Case c : {Case{43, 25}, Case{43, 36}, Case{25, 40}}) {
    SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.after));
    ViewerHarness h(BookWith({"[X:one]Press X"}), {.rows = c.before});
    AddPrograms(h);
    h.Start();
    // The size changes during the run, when the viewer does not have the terminal, so it has to
    // ask for the size again on return.
    h.os.processes.on_run = [&](const auto&) { h.terminal.SetRows(c.after); };
    h.Press(keys::Char('X'));
    EXPECT_EQ(h.v.state.ScreenRows, c.after);
    EXPECT_EQ(support::RowText(h.mem(), c.after).substr(0, 4), " L: ");
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), c.after - 1), "text " + std::to_string(c.after - 2));
    EXPECT_EQ(h.v.state.TopLine, 1);
  }
}

TEST(ExecuteLinkCommand, WithoutALinkOnScreenNothingRuns) {
  ViewerHarness h(BookWith({"text", "[x:one]", " [X:one]"}));
  AddPrograms(h);
  h.Start();
  h.Press(keys::kPgDn);  // the link would be above the screen
  h.Press(keys::Char('X'));
  EXPECT_TRUE(h.os.processes.starts.empty());
  // The search for links comes before the handover, so the screen does not flicker away for
  // nothing.
  EXPECT_EQ(h.terminal.ReleaseCount(), 0);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "text 23");
}

TEST(ExecuteLinkCommand, WithOptionPTheViewerIsBackWithoutThePause) {
  ViewerHarness h(BookWith({"[X -P:one]"}));
  AddPrograms(h);
  h.Start();
  h.Press(keys::Char('X'));
  EXPECT_EQ(h.os.processes.starts.size(), 1u);
  EXPECT_TRUE(h.os.processes.pauses.empty());
  // The option is carried from the parsed link into the launch state.
  EXPECT_TRUE(h.run.launch.NoPause);
  // Nothing follows the bracket in this link, so its row is blank when the page returns.
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 3), "");
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 4), "text 3");
}

// A start that fails: the viewer's screen with the message, one key, then
// the page again.
TEST(ExecuteLinkCommand, AFailedStartIsToldAndWaitsForAKey) {
  struct Case {
    const char* name;
    std::string link;
    std::optional<platform::RunOutcome> outcome;
    launch::StartResult result;
    int error;                      // LaunchError
    std::vector<std::string> rows;  // rows 10 to 13, trimmed
    // Attempts, not successes: a missing program is still handed to the system once, but an empty
    // name never gets that far.
    size_t starts;
  };
  using Failure = platform::RunOutcome::Failure;
  using launch::StartResult;
  // The kind of failure picks the message, not the error number: kNoMemory gives the memory text
  // with LaunchError 0, while kOther with error 8 stays "Cannot execute" and keeps its 8.
  const std::vector<Case> cases = {
      {"a missing program",
       "[X:missing]",
       std::nullopt,
       StartResult::kNotFound,
       0,
       {Centred("MISSING not found.  Press any key."), "", "", ""},
       1},
      {"a missing program beyond ASCII, shown as the book holds it",
       "\x01[X:caf\x82]",
       std::nullopt,
       StartResult::kNotFound,
       0,
       {Centred("CAF\x82 not found.  Press any key."), "", "", ""},
       1},
      {"an empty program name",
       "[X: one]",
       std::nullopt,
       StartResult::kNotFound,
       0,
       {Centred(" not found.  Press any key."), "", "", ""},
       0},
      {"no closing bracket",
       "[X:one",
       std::nullopt,
       StartResult::kNotFound,
       0,
       {Centred(" not found.  Press any key."), "", "", ""},
       0},
      {"a directory",
       "[X:pics]",
       std::nullopt,
       StartResult::kFailed,
       13,
       {Centred("Cannot execute PICS   Press any key."), "", "", ""},
       1},
      {"too little memory",
       "[X:one]",
       platform::RunOutcome{false, Failure::kNoMemory, 12, std::nullopt},
       StartResult::kNoMemory,
       0,
       {Centred("Not enough memory to run program."),
        Centred("Consider increasing the availability of"),
        Centred("either EMS memory or disk space on current drive."), Centred("Press any key.")},
       1},
      {"an error number that reads as memory",
       "[X:one]",
       platform::RunOutcome{false, Failure::kOther, 8, std::nullopt},
       StartResult::kFailed,
       8,
       {Centred("Cannot execute ONE   Press any key."), "", "", ""},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(BookWith({c.link}));
    AddPrograms(h);
    h.Start();
    h.os.processes.next_outcome = c.outcome;
    std::vector<std::string> rows;
    std::string attrs;
    h.WhenWaiting([&] {
      for (int row = 10; row <= 13; ++row) rows.push_back(support::RowTextTrimmed(h.mem(), row));
      attrs = support::AttrRuns(h.mem(), 10);
      // Unlike the pause, the message belongs to the viewer, so the terminal must have been taken
      // back before it is shown.
      EXPECT_FALSE(h.terminal.Released());
      h.terminal.PushChar('q');  // used up: it does not quit
    });
    h.Press(keys::Char('X'));
    EXPECT_EQ(rows, c.rows);
    // Only the text of the message is yellow on black, so its run is looked for among the others
    // in the row.
    EXPECT_NE(attrs.find("0E*"), std::string::npos) << attrs;
    EXPECT_EQ(h.os.processes.starts.size(), c.starts);
    EXPECT_EQ(h.run.launch.LaunchResult, c.result);
    EXPECT_EQ(h.run.launch.LaunchError, c.error);
    // The pause is for reading a program's output; after a failed start the message has already
    // waited for a key.
    EXPECT_TRUE(h.os.processes.pauses.empty());
    EXPECT_FALSE(h.Ended());
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 4), "text 3");
  }
}

// A name wider than the message's room is shortened in the middle, so that
// the message's end is always on the screen; a name that fits stays whole.
TEST(ExecuteLinkCommand, ANameTooWideForTheMessageIsShortenedInTheMiddle) {
  // Three different letters show which part of a name survives: any M left in a shortened name
  // would mean the cut was made in the wrong place.
  const auto name = [](size_t head, size_t middle, size_t tail) {
    return std::string(head, 'A') + std::string(middle, 'M') + std::string(tail, 'Z');
  };
  const std::string not_found = " not found.  Press any key.";
  struct Case {
    const char* name;
    std::string program;  // upper-case, as the link upper-cases it
    bool directory;       // a directory of that name: it cannot be started
    std::string row;      // row 10, trimmed
  };
  // The room is 80 columns less the fixed text. " not found.  Press any key." takes 27 and leaves
  // 53, so 26+1+26 fits and 54 becomes 25+3+25. "Cannot execute " and its ending take 32 and leave
  // 48: less the three dots that is 45, of which the head gets the odd one, 23 against 22.
  const std::vector<Case> cases = {
      {"not found, the name just fits", name(26, 1, 26), false, name(26, 1, 26) + not_found},
      {"not found, one character too many", name(26, 2, 26), false,
       name(25, 0, 0) + "..." + name(0, 0, 25) + not_found},
      {"not found, a name of 200", name(60, 80, 60), false,
       name(25, 0, 0) + "..." + name(0, 0, 25) + not_found},
      {"cannot execute, the name just fits", name(24, 0, 24), true,
       "Cannot execute " + name(24, 0, 24) + "   Press any key."},
      {"cannot execute, a name of 120", name(40, 40, 40), true,
       "Cannot execute " + name(23, 0, 0) + "..." + name(0, 0, 22) + "   Press any key."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(BookWith({"[X:" + c.program + "]"}));
    AddPrograms(h);
    std::string lower = c.program;
    // Works because the names hold only capital letters; the directory is made in lower case, so
    // it is the lookup that has to match the two.
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    if (c.directory) h.os.disk.AddDirectory(std::string(launch_test::kHome) + "/" + lower);
    h.Start();
    std::string row;
    h.WhenWaiting([&] {
      row = support::RowTextTrimmed(h.mem(), 10);
      h.terminal.PushChar(' ');
    });
    h.Press(keys::Char('X'));
    EXPECT_EQ(row, Centred(c.row));
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 10), "text 9");  // the page is back
  }
}

// SIGTERM or SIGHUP while the program runs, Ctrl+C at the pause: the run is
// over, with the terminal left handed over for main to give back.
TEST(ExecuteLinkCommand, AQuitWhileTheProgramHasTheTerminalEndsTheRun) {
  // The two moments differ in how the quit arrives: with the outcome of the run, or from the pause
  // that follows it.
  for (const bool at_pause : {false, true}) {
    SCOPED_TRACE(at_pause ? "at the pause" : "while the program runs");
    ViewerHarness h(BookWith({"[X:one]"}));
    AddPrograms(h);
    h.Start();
    if (at_pause) {
      h.os.processes.pause_quit = platform::QuitSignal::kInterrupt;
    } else {
      h.os.processes.next_outcome =
          platform::RunOutcome{true, {}, 0, platform::QuitSignal::kTerminate};
    }
    h.Press(keys::Char('X'));
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(h.screen.quit_signal,
              at_pause ? platform::QuitSignal::kInterrupt : platform::QuitSignal::kTerminate);
    EXPECT_TRUE(h.terminal.Released());
    // A quit during the program skips the pause.
    EXPECT_EQ(h.os.processes.pauses.size(), at_pause ? 1u : 0u);
    // A quit by signal is not a fatal end, so the exit code for that stays 0.
    EXPECT_EQ(h.run.launch.FatalExit, 0);
  }
}

}  // namespace
