// The launcher: the swap file's name and the stale rule, the swap to
// expanded memory or to the file and back, every refusal on the way, and
// the fatal ends when the state cannot come back.
#include "launch/launcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/swap_image.h"
#include "launch_books.h"
#include "support/viewer_harness.h"

namespace {

using launch_test::AddPrograms;
using launch_test::BookWith;
using platform::Date;
using support::ViewerHarness;

// A day in mid-month, so that dates one and two days back fall in the same month and the day test
// alone decides them.
constexpr Date kToday{2026, 6, 15};

// The name expected while XDG_RUNTIME_DIR is set as the fixture sets it; only the digit differs
// from one swap file to the next.
std::string SwapPath(char digit) {
  return std::string("/run/user/1000/qnswap") + digit + ".$$$";
}

// The cases agree with two tests, either of which makes a file stale: its day number is below
// today's less one, or its month number is below this month's less one. For 25 April seen on 20
// June, 25 is not below 19 but 4 is below 5, so it is stale. On 1 June the day limit is 0, and in
// January the month limit is 0, so that test can't hold there. Since only the numbers are
// compared, 3 December is stale on 10 January (3 is below 9) while 20 November is not.
TEST(IsStale, OnlyFilesFromBeforeYesterdayByDayOrBeforeLastMonth) {
  struct Case {
    const char* name;
    Date file;
    Date today;
    bool stale;
  };
  const std::vector<Case> cases = {
      {"today", {2026, 6, 15}, {2026, 6, 15}, false},
      {"yesterday", {2026, 6, 14}, {2026, 6, 15}, false},
      {"two days back", {2026, 6, 13}, {2026, 6, 15}, true},
      {"late last month", {2026, 5, 28}, {2026, 6, 5}, false},
      {"two months back", {2026, 4, 25}, {2026, 6, 20}, true},
      {"the first of the month: the day test never holds", {2026, 5, 1}, {2026, 6, 1}, false},
      {"January: the month test never holds", {2025, 11, 20}, {2026, 1, 10}, false},
      {"January, an earlier day of a past month", {2025, 12, 3}, {2026, 1, 10}, true},
      {"the year is not looked at", {2020, 6, 15}, {2026, 6, 15}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(launch::IsStale(c.file, c.today), c.stale);
  }
}

// Quotes group but don't end an argument, so text touching them joins on: a"b c"d gives the single
// argument "ab cd". An empty pair of quotes still gives one argument, an empty one, whereas blanks
// alone give none.
TEST(SplitArguments, BlanksSeparateAndDoubleQuotesGroup) {
  struct Case {
    const char* text;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"   ", {}},
      {"one", {"one"}},
      {"one  two ", {"one", "two"}},
      {"\"two words\" three", {"two words", "three"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"$HOME;rm *", {"$HOME;rm", "*"}},  // nothing is interpreted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(launch::SplitArguments(c.text), c.arguments);
  }
}

class Launcher : public ::testing::Test {
 protected:
  Launcher() : h(BookWith({"[X:one]"})) {
    AddPrograms(h);
    // The runtime directory, its variable and the date are all in place before the viewer starts.
    h.os.disk.AddDirectory("/run/user/1000");
    h.os.disk.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
    h.os.disk.today = kToday;
    h.Start();
  }
  // A swap file from before, owned by the user unless said otherwise.
  platform::HeadlessDisk::Node& OldFile(char digit, Date date) {
    // The node comes back by reference, so that a test can change its owner or kind after it is
    // added.
    return h.os.disk.AddFile(SwapPath(digit), date);
  }
  size_t ImageSize() { return app::SaveImage(h.run).size(); }
  ViewerHarness h;
};

TEST_F(Launcher, TheSwapFileGoesToTheRuntimeDirectoryElseTheTemporaryOne) {
  EXPECT_EQ(launch::ChooseSwapFile(h.v, h.run.launch), SwapPath('1'));
  h.os.disk.variables.erase("XDG_RUNTIME_DIR");
  EXPECT_EQ(launch::ChooseSwapFile(h.v, h.run.launch), "/tmp/qnswap1.$$$");
  // A relative path counts as no runtime directory at all, and the choice falls back to /tmp.
  h.os.disk.variables["XDG_RUNTIME_DIR"] = "relative/dir";
  EXPECT_EQ(launch::ChooseSwapFile(h.v, h.run.launch), "/tmp/qnswap1.$$$");
}

TEST_F(Launcher, TheStaleRuleDeletesOnlyTheUsersOwnOldRegularFiles) {
  struct Case {
    const char* name;
    Date date;
    bool owned;
    bool link;
    bool undeletable;
    char digit;
    bool deleted;
  };
  const Date two_days_back{2026, 6, 13};
  const std::vector<Case> cases = {
      {"from today: the next digit", kToday, true, false, false, '2', false},
      {"from yesterday: the next digit", {2026, 6, 14}, true, false, false, '2', false},
      {"two days back: deleted, its name taken", two_days_back, true, false, false, '1', true},
      {"old but another user's", two_days_back, false, false, false, '2', false},
      {"old but a symbolic link", two_days_back, true, true, false, '2', false},
      {"old but it cannot be deleted", two_days_back, true, false, true, '2', false},
  };
  // All cases share one viewer and one disk, so each begins by undoing what the last one left: the
  // digit reached, the old file, the list of deletions and the refusals.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The digit carries over between calls. Without this, the third case would begin at the '2'
    // that the second one ended on, and could not give '1'.
    h.run.launch.SwapNameDigit = '1';
    h.os.disk.nodes.erase(SwapPath('1'));
    h.os.disk.deleted.clear();
    h.os.disk.refuse_delete.clear();
    platform::HeadlessDisk::Node& old = OldFile('1', c.date);
    old.owned = c.owned;
    // The headless disk stands for a symbolic link by a node that is not a regular file.
    old.regular = !c.link;
    if (c.undeletable) h.os.disk.refuse_delete.insert(SwapPath('1'));
    EXPECT_EQ(launch::ChooseSwapFile(h.v, h.run.launch), SwapPath(c.digit));
    EXPECT_EQ(h.run.launch.SwapNameDigit, c.digit);  // it stays for later starts
    // Only a deletion that succeeded is listed, so the refused one counts as none.
    EXPECT_EQ(h.os.disk.deleted.size(), c.deleted ? 1u : 0u);
  }
}

TEST_F(Launcher, DigitsOneToEightTakenMeansNineWithoutLooking) {
  // The file for '9' exists too, which shows that its name is chosen without a look at the disk.
  for (char digit = '1'; digit <= '9'; ++digit) OldFile(digit, kToday);
  EXPECT_EQ(launch::ChooseSwapFile(h.v, h.run.launch), SwapPath('9'));
  // The file of that name cannot be made anew: the program starts without swapping.
  h.Press(platform::keys::Char('X'));
  EXPECT_EQ(h.os.processes.starts.size(), 1u);
  EXPECT_EQ(h.run.launch.LaunchResult, launch::StartResult::kStarted);
  EXPECT_FALSE(h.run.launch.SwapFileInUse);
  EXPECT_TRUE(h.os.disk.deleted.empty());
}

TEST_F(Launcher, ANameThatCannotBeMadeMovesOnToTheNextDigit) {
  h.os.disk.refuse_create.insert(SwapPath('1'));
  std::vector<std::string> during;
  // This runs while the program does, after the swap out and before the state is read back.
  h.os.processes.on_run = [&](const auto&) {
    // The closing slash in the prefix keeps an entry for the directory itself out of the list.
    for (const auto& [path, node] : h.os.disk.nodes)
      if (path.starts_with("/run/user/1000/")) during.push_back(path);
  };
  h.Press(platform::keys::Char('X'));
  std::vector<std::string> made;
  // Unlike the nodes, the record of made files keeps a file after its name is deleted.
  for (const auto& [path, node] : h.os.disk.made) made.push_back(path);
  EXPECT_EQ(made, std::vector<std::string>{SwapPath('2')});
  EXPECT_TRUE(during.empty());  // its name went as soon as it was open
  EXPECT_EQ(h.run.launch.SwapNameDigit, '2');
}

// The image goes out to the file in full while the program runs, a file
// without a name by then (deleted as soon as it was open, so that no end of
// the viewer leaves the state on the disk); the state afterwards is the one
// from before the start.
TEST_F(Launcher, ASwappedStartWritesTheStateOutAndReadsItBack) {
  std::vector<uint8_t> in_file;
  // Starts as true, so that the check below fails if the program never runs.
  bool name_there = true;
  h.os.processes.on_run = [&](const auto&) {
    // The contents can still be reached through the record of made files, though the name is
    // already gone.
    in_file = h.os.disk.Made(SwapPath('1')).contents;
    name_there = h.os.disk.Exists(SwapPath('1'));
    h.v.state.TopLine = 7;  // as if the memory had been used by the program
    h.run.search.SearchText = "lost";
    h.run.output.LastFileName = "lost.txt";
    h.run.output.PageLength = 72;
    h.run.output.Codes.hp = true;
  };
  // Set before the start, so that the values coming back are seen to be the saved ones and not
  // those of a fresh state.
  h.run.output.LastFileName = "kept.txt";
  h.run.output.PageLength = 60;
  const std::vector<uint8_t> before = app::SaveImage(h.run);
  h.Press(platform::keys::Char('X'));
  EXPECT_EQ(in_file, before);
  EXPECT_FALSE(name_there);
  EXPECT_EQ(h.v.state.TopLine, 1);
  EXPECT_EQ(h.run.search.SearchText, "");
  EXPECT_EQ(h.run.output.LastFileName, "kept.txt");
  EXPECT_EQ(h.run.output.PageLength, 60);
  EXPECT_FALSE(h.run.output.Codes.hp);
  EXPECT_FALSE(h.os.disk.Exists(SwapPath('1')));
  // Exactly one deletion: the name goes when the file is opened, and nothing deletes it a second
  // time at the end.
  EXPECT_EQ(h.os.disk.deleted, std::vector<std::string>{SwapPath('1')});
  EXPECT_FALSE(h.run.launch.SwapFileInUse);
  // The size stays on record after the swap is over, while the in-use flag is cleared.
  EXPECT_EQ(h.run.launch.SwapSize, static_cast<int64_t>(before.size()));
}

TEST_F(Launcher, FreeSpaceMustExceedTheImage) {
  // With room for exactly the image no file is made; one byte more is enough. The program starts
  // either way, without a swap in the first case.
  for (const int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    h.os.disk.free_space = ImageSize() + extra;
    h.os.disk.made.clear();
    launch::LaunchProgram(h.v, h.run.launch, h.state_image, "one", "", false);
    EXPECT_EQ(h.os.disk.made.count(SwapPath('1')), extra == 1 ? 1u : 0u);
    EXPECT_EQ(h.run.launch.LaunchResult, launch::StartResult::kStarted);
  }
}

TEST_F(Launcher, WithNoSwapStaleFilesGoButNoneIsMade) {
  // On 15 June the day limit is 14, so a file of the 1st is stale.
  OldFile('1', {2026, 6, 1});
  bool file_there = true;
  h.os.processes.on_run = [&](const auto&) { file_there = h.os.disk.Exists(SwapPath('1')); };
  // The last argument, true, asks for a start without a swap. The stale file is still deleted
  // before the program runs, and the argument text is split at its quotes.
  launch::LaunchProgram(h.v, h.run.launch, h.state_image, "one", "a \"b c\"", true);
  EXPECT_FALSE(file_there);
  EXPECT_TRUE(h.os.disk.made.empty());
  EXPECT_EQ(h.os.disk.deleted, std::vector<std::string>{SwapPath('1')});
  ASSERT_EQ(h.os.processes.starts.size(), 1u);
  EXPECT_EQ(h.os.processes.starts[0].arguments, (std::vector<std::string>{"a", "b c"}));
}

TEST_F(Launcher, AFailedWriteStartsNothing) {
  h.os.disk.refuse_writes = true;
  launch::LaunchProgram(h.v, h.run.launch, h.state_image, "one", "", false);
  EXPECT_EQ(h.run.launch.LaunchResult, launch::StartResult::kSwapFailed);
  EXPECT_TRUE(h.os.processes.starts.empty());
  EXPECT_FALSE(h.os.disk.Exists(SwapPath('1')));
  // The state never left memory, so a failed swap out is not a fatal end.
  EXPECT_EQ(h.run.launch.FatalExit, 0);
}

// What the program run leaves of the swap: the image cannot come back, and
// the run ends with the status that tells why, after the swap is released.
TEST_F(Launcher, AStateThatCannotComeBackEndsTheRun) {
  struct Case {
    const char* name;
    bool ems;
    // Called while the program runs, when the state has been swapped out but not yet read back.
    std::function<void(ViewerHarness&)> damage;
    // 254 stands for a file that is too short, 255 for contents that are not this book or don't
    // read back as a state, and 253 for an expanded memory page that can't be mapped.
    int status;
  };
  // The last case sets the number of maps allowed to the number already made, so the swap out
  // succeeds and the first map on the way back is refused.
  const std::vector<Case> cases = {
      {"the swap file cut short", false,
       [](ViewerHarness& g) { g.os.disk.Made(SwapPath('1')).contents.pop_back(); }, 254},
      {"the swap file emptied", false,
       [](ViewerHarness& g) { g.os.disk.Made(SwapPath('1')).contents.clear(); }, 254},
      {"the swap file holds another book", false,
       [](ViewerHarness& g) { g.os.disk.Made(SwapPath('1')).contents[100] ^= 1; }, 255},
      {"the state in the swap file does not read back", false,
       [](ViewerHarness& g) {
         // The length of the first section name, after the block and two bytes.
         std::vector<uint8_t>& bytes = g.os.disk.Made(SwapPath('1')).contents;
         // The block before these bytes stays intact, so here the failure comes from reading the
         // state and not from comparing the book.
         bytes[manuscript::layout::kBlockSize + 2] = 0xFF;
         bytes[manuscript::layout::kBlockSize + 3] = 0xFF;
       },
       255},
      {"an expanded memory page cannot be mapped back", true,
       [](ViewerHarness& g) { g.os.ems.maps_allowed = g.os.ems.maps; }, 253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case ends its run, so each needs a viewer of its own.
    ViewerHarness g(BookWith({"[X:one]"}));
    AddPrograms(g);
    g.os.disk.AddDirectory("/run/user/1000");
    g.os.disk.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
    g.os.ems.present = c.ems;
    g.Start();
    g.os.processes.on_run = [&](const auto&) { c.damage(g); };
    g.Press(platform::keys::Char('X'));
    EXPECT_TRUE(g.Ended());
    EXPECT_EQ(g.run.launch.FatalExit, c.status);
    // The end comes from the fatal status, not from a signal.
    EXPECT_FALSE(g.screen.quit_signal.has_value());
    EXPECT_TRUE(g.os.processes.pauses.empty());  // nothing more is shown
    EXPECT_TRUE(g.terminal.Released());          // main gives the terminal back
    EXPECT_FALSE(g.run.launch.SwapFileInUse);
    EXPECT_FALSE(g.run.launch.EmsInUse);
    EXPECT_EQ(g.os.ems.PagesHeld(), 0);
  }
}

TEST_F(Launcher, ExpandedMemoryTakesTheImageAndNoFileIsMade) {
  h.os.ems.present = true;
  const std::vector<uint8_t> before = app::SaveImage(h.run);
  // Rounded up to whole pages of 16384 bytes: an image of 16384 bytes takes one page, one of 16385
  // takes two.
  const int pages = static_cast<int>((before.size() + 16383) / 16384);
  int held = 0;
  std::vector<uint8_t> in_pages;
  bool file_there = true;
  h.os.processes.on_run = [&](const auto&) {
    held = h.os.ems.PagesHeld();
    for (int k = 0; k < pages; ++k) {
      // The handle is read here, during the run, because the pages are released once the program
      // has ended.
      const std::vector<uint8_t> page = h.os.ems.PageBytes(h.run.launch.EmsHandle, k);
      in_pages.insert(in_pages.end(), page.begin(), page.end());
    }
    file_there = !h.os.disk.made.empty();
    h.v.state.TopLine = 9;
  };
  launch::LaunchProgram(h.v, h.run.launch, h.state_image, "one", "", false);
  EXPECT_EQ(held, pages);
  // The last page is read whole, so the bytes past the end of the image are cut off before
  // comparing.
  in_pages.resize(before.size());
  EXPECT_EQ(in_pages, before);
  EXPECT_FALSE(file_there);
  EXPECT_EQ(h.v.state.TopLine, 1);
  EXPECT_EQ(h.os.ems.PagesHeld(), 0);
  EXPECT_EQ(h.run.launch.LaunchResult, launch::StartResult::kStarted);
}

// Each step of the expanded memory that refuses: the swap file is taken
// instead, the start fails with nothing started, or nothing changes.
TEST_F(Launcher, ExpandedMemoryRefusingAtEachStep) {
  // A refusal before any page is written falls back to the file. One in the middle of the swap
  // out, here at the third map, gives up the start instead. Refusals to save or restore the map,
  // or to release the pages, don't stop the start.
  enum class Then { kFile, kNothingStarted, kEms };
  struct Case {
    const char* name;
    std::function<void(platform::FakeExpandedMemory&)> refuse;
    Then then;
  };
  const std::vector<Case> cases = {
      {"no driver", [](auto& e) { e.present = false; }, Then::kFile},
      {"the pages", [](auto& e) { e.refuse_allocate = true; }, Then::kFile},
      {"the frame", [](auto& e) { e.refuse_frame = true; }, Then::kFile},
      {"a map while swapping out", [](auto& e) { e.maps_allowed = 2; }, Then::kNothingStarted},
      {"saving the map", [](auto& e) { e.refuse_save_map = true; }, Then::kEms},
      {"restoring the map", [](auto& e) { e.refuse_restore_map = true; }, Then::kEms},
      {"releasing the pages", [](auto& e) { e.refuse_release = true; }, Then::kEms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness g(BookWith({"[X:one]"}));
    AddPrograms(g);
    g.os.disk.AddDirectory("/run/user/1000");
    g.os.disk.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
    g.os.ems.present = true;
    // The refusal is set before the viewer starts and holds for the whole case.
    c.refuse(g.os.ems);
    g.Start();
    // These keep their values when nothing is started, which is what the checks below expect of
    // that case: no file and no pages.
    bool file_there = false;
    int pages = 0;
    g.os.processes.on_run = [&](const auto&) {
      file_there = g.os.disk.made.count(SwapPath('1')) != 0;
      pages = g.os.ems.PagesHeld();
    };
    launch::LaunchProgram(g.v, g.run.launch, g.state_image, "one", "", false);
    EXPECT_EQ(g.os.processes.starts.size(), c.then == Then::kNothingStarted ? 0u : 1u);
    EXPECT_EQ(g.run.launch.LaunchResult, c.then == Then::kNothingStarted
                                             ? launch::StartResult::kSwapFailed
                                             : launch::StartResult::kStarted);
    EXPECT_EQ(file_there, c.then == Then::kFile);
    EXPECT_EQ(pages > 0, c.then == Then::kEms);
    // Cleared even when the driver refuses to release the pages.
    EXPECT_FALSE(g.run.launch.EmsInUse);
    EXPECT_FALSE(g.run.launch.SwapFileInUse);
    EXPECT_EQ(g.run.launch.FatalExit, 0);
  }
}

}  // namespace
