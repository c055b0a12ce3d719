// The output commands over the system's own file service and printer
// channel (FIFOs and device nodes of the test's own), run headless through
// the whole viewer: no descriptor outlives T or P on any way out (checked in
// /proc/self/fd); a cancelled T removes only the file it made or cut; a
// write that waits for room stops at Esc or a quit; a printer that goes
// away in the middle of a job has the job end with the count of what it
// took, and "Printer not ready" before the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/device_printer.h"
#include "platform/posix/system_output_files.h"
#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "waits.h"

namespace {

namespace fs = std::filesystem;
using output_test::WhenShown;
using support::ViewerHarness;

constexpr char kEsc = '\x1b';
const std::string kNotReady = "  Printer not ready.  Press Esc.  ";

// Every open descriptor of this process and what it is open on.
std::map<int, std::string> OpenDescriptors() {
  std::map<int, std::string> open;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const fs::path target = fs::read_symlink(entry.path(), error);
    open[std::stoi(entry.path().filename().string())] = error ? "?" : target.string();
  }
  return open;
}

class RealOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "real-output.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(mkfifo(Path("printer").c_str(), 0600), 0);
    reader_ = open(Path("printer").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader_, 0);
    printer_ = std::make_unique<platform::DevicePrinter>(Path("printer"), AskTheTerminal());
  }
  void TearDown() override {
    CloseReader();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // 300 numbered lines (each followed by filler), printing and files
  // allowed.
  static std::vector<uint8_t> Book(const std::string& filler = "") {
    support::BookBuilder b;
    b.Title("Real output").Output(3);
    for (int k = 1; k <= 300; ++k) b.Line("line " + std::to_string(k) + filler);
    return b.Build();
  }
  std::unique_ptr<ViewerHarness> StartViewer(const std::string& filler = "") {
    auto h = std::make_unique<ViewerHarness>(
        Book(filler), support::ViewerSetup{.output_files = &files_, .printer = printer_.get()});
    terminal_ = &h->terminal;
    EXPECT_FALSE(h->Start());
    return h;
  }
  // A write that waits for room asks the terminal of the viewer running, as
  // the real services do.
  platform::output::StopWaiting AskTheTerminal() {
    return [this] { return terminal_ != nullptr && terminal_->CancelRequested(); };
  }
  // What the printer received so far.
  std::string Printed() {
    std::string got;
    char buffer[4096];
    ssize_t n = 0;
    while (reader_ >= 0 && (n = read(reader_, buffer, sizeof buffer)) > 0) got.append(buffer, n);
    return got;
  }
  void CloseReader() {
    if (reader_ >= 0) close(reader_);
    reader_ = -1;
  }

  fs::path dir_;
  int reader_ = -1;
  platform::HeadlessTerminal* terminal_ = nullptr;
  platform::SystemOutputFiles files_{AskTheTerminal()};
  std::unique_ptr<platform::DevicePrinter> printer_;
};

// T and P on each way out: the descriptors open afterwards are the ones
// open before (the printer channel's among them, for the whole run).
TEST_F(RealOutputTest, NoDescriptorOutlivesACommand) {
  const std::string full = Path("full");
  const bool have_full = mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
  struct Case {
    const char* name;
    std::string keys;
    std::function<void(ViewerHarness&)> after_keys;  // what comes next, if anything
    bool needs_full = false;
  };
  const auto quit = [](ViewerHarness& h) { h.terminal.PushQuit(); };
  const auto esc = [](ViewerHarness& h) { h.terminal.PushChar(kEsc); };
  const std::vector<Case> cases = {
      {"T, the whole book", "tw" + Path("whole.txt") + "\r", nullptr},
      {"T, an existing file replaced", "tw" + Path("whole.txt") + "\ry", nullptr},
      {"T, Esc while the lines are written", "tw" + Path("esc.txt") + "\r", esc},
      {"T, a quit while the lines are written", "tw" + Path("quit.txt") + "\r", quit},
      {"T, a name that cannot be created", "tw" + Path("no/such.txt") + "\r\x1b", nullptr},
      {"T, a full disk", "tw" + full + "\ry\x1b", nullptr, true},
      {"P, the whole book", "pew\r\r\r", nullptr},
      {"P, Esc while printing", "pew\r\r\r", esc},
      {"P, a quit while printing", "pew\r\r\r", quit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_full && !have_full) continue;
    std::unique_ptr<ViewerHarness> h = StartViewer();
    const std::map<int, std::string> before = OpenDescriptors();
    h->terminal.PushString(c.keys);
    if (c.after_keys) c.after_keys(*h);
    h->RunKeys();
    EXPECT_EQ(OpenDescriptors(), before);
    Printed();
  }
  EXPECT_TRUE(fs::exists(Path("whole.txt")));
  EXPECT_FALSE(fs::exists(Path("esc.txt")));
  EXPECT_FALSE(fs::exists(Path("quit.txt")));
}

// Keys that answer Y at every "Continue with next page", and then something
// else: then runs once the fifth page is asked for.
void AnswerFivePauses(ViewerHarness& h, int& pauses, std::function<void()> then,
                      std::function<void()> at_pause = nullptr) {
  WhenShown(h, " Continue with next page ? (Y/N) Y ", [&h, &pauses, then, at_pause] {
    ++pauses;
    if (at_pause) at_pause();
    h.terminal.PushChar('y');
    if (pauses < 5) {
      AnswerFivePauses(h, pauses, then, at_pause);
    } else {
      then();
    }
  });
}

// The printer goes away at the pause after page 2 and the job goes on to
// its end, nothing waiting for the printer. A FIFO whose reader closed takes
// nothing more: after the job, the bell and the count of the bytes it took
// (what its reader had), until Esc. A FIFO removed while its reader stays
// takes the whole job, without a word. Either way the next P finds the
// printer not ready: the bell and the message.
TEST_F(RealOutputTest, APrinterThatGoesAwayDuringAJob) {
  const std::string filler = " " + std::string(60, '.');  // pages of 4 KB and more
  size_t job = 0;
  {
    ViewerHarness headless(Book(filler));
    headless.Start();
    int pauses = 0;
    AnswerFivePauses(headless, pauses, [] {});
    headless.Type("pew\ry\r");
    ASSERT_EQ(headless.os.printer.jobs.size(), 1u);
    job = headless.os.printer.jobs.front().size();
  }
  struct Case {
    const char* name;
    bool reader_leaves;
  };
  const std::vector<Case> cases = {
      {"the reader of the FIFO closes", true},
      {"the FIFO is removed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ViewerHarness> h = StartViewer(filler);
    int pauses = 0;
    std::string taken;  // what the FIFO held when its reader left
    std::string told;
    const auto go_away = [&] {
      if (pauses != 2) return;
      if (c.reader_leaves) {
        taken = Printed();
        CloseReader();
      } else {
        fs::remove(Path("printer"));
      }
    };
    AnswerFivePauses(
        *h, pauses,
        [&] {
          WhenShown(*h, "  Printer error: ", [&] {
            told = support::RowText(h->mem(), 25, 1, 80);
            h->terminal.PushChar(kEsc);
          });
        },
        go_away);
    h->Type("pew\ry\r");
    EXPECT_EQ(pauses, 5);  // 300 lines, 54 on a page
    if (c.reader_leaves) {
      EXPECT_GE(taken.size(), 4096u);
      const std::string message = "  Printer error: " + std::to_string(taken.size()) + " of " +
                                  std::to_string(job) + " bytes sent.  Press Esc.  ";
      EXPECT_EQ(told.substr(0, message.size()), message);
      EXPECT_EQ(h->terminal.BeepCount(), 1);
    } else {
      EXPECT_EQ(told, "");
      EXPECT_EQ(Printed().size(), job);
      EXPECT_EQ(h->terminal.BeepCount(), 0);
    }
    EXPECT_EQ(support::RowText(h->mem(), 25, 1, 4), " L: ");
    const int beeps = h->terminal.BeepCount();

    std::string shown;
    h->WhenWaiting([&] {
      shown = support::RowText(h->mem(), 25, 1, static_cast<int>(kNotReady.size()));
      h->terminal.PushChar(kEsc);
    });
    h->Type("p");
    EXPECT_EQ(shown, kNotReady);
    EXPECT_EQ(h->terminal.BeepCount(), beeps + 1);
    EXPECT_FALSE(h->Ended());
    // For the next case: the FIFO and its reader again.
    CloseReader();
    printer_.reset();
    fs::remove(Path("printer"));
    ASSERT_EQ(mkfifo(Path("printer").c_str(), 0600), 0);
    reader_ = open(Path("printer").c_str(), O_RDONLY | O_NONBLOCK);
    printer_ = std::make_unique<platform::DevicePrinter>(Path("printer"), AskTheTerminal());
  }
}

// A printer device that takes no byte at all (a full device of the test's
// own): the job goes to its end, then the bell and "0 of" all its bytes.
TEST_F(RealOutputTest, APrinterDeviceThatTakesNothing) {
  const std::string full = Path("full");
  if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) GTEST_SKIP() << "no device nodes";
  size_t job = 0;
  {
    ViewerHarness headless(Book());
    headless.Start();
    headless.Type("pew\r\r\r");
    ASSERT_EQ(headless.os.printer.jobs.size(), 1u);
    job = headless.os.printer.jobs.front().size();
  }
  printer_ = std::make_unique<platform::DevicePrinter>(full, AskTheTerminal());
  std::unique_ptr<ViewerHarness> h = StartViewer();
  std::string told;
  WhenShown(*h, "  Printer error: ", [&] {
    told = support::RowText(h->mem(), 25, 1, 80);
    h->terminal.PushChar(kEsc);
  });
  h->Type("pew\r\r\r");
  const std::string message =
      "  Printer error: 0 of " + std::to_string(job) + " bytes sent.  Press Esc.  ";
  EXPECT_EQ(told.substr(0, message.size()), message);
  EXPECT_EQ(h->terminal.BeepCount(), 1);
  EXPECT_EQ(support::RowText(h->mem(), 25, 1, 4), " L: ");
  EXPECT_FALSE(h->Ended());
}

// T cut off, by Esc or a quit, after the name was confirmed: only the
// regular file that the send made or cut is removed, and only while the
// name still names it. Through a link the file it leads to goes and the
// link stays; a FIFO, a device node, a link to a FIFO, or a file that took
// the name meanwhile stays as it was.
TEST_F(RealOutputTest, ACutOffSendRemovesOnlyTheFileItMadeOrCut) {
  const bool devices = mknod(Path("null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const int fifo_reader = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifo_reader, 0);
  const auto put = [this](const char* name, const std::string& text) {
    std::ofstream(Path(name), std::ios::binary) << text;
  };
  const auto read = [this](const char* name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  put("older.txt", "an older text");
  put("precious", "precious");
  put("taken.txt", "");
  fs::create_symlink("precious", Path("to-precious"));
  fs::create_symlink("fifo", Path("to-fifo"));
  struct Case {
    const char* name;
    const char* file;
    bool quit;                        // else Esc
    std::function<void()> meanwhile;  // before the Esc or the quit
    std::function<bool()> after;      // what is there afterwards
    bool needs_devices = false;
  };
  const auto gone = [this](const char* name) {
    return [this, name] { return !fs::exists(fs::symlink_status(Path(name))); };
  };
  const std::vector<Case> cases = {
      {"a new file, Esc", "new.txt", false, nullptr, gone("new.txt")},
      {"a new file, a quit", "quit.txt", true, nullptr, gone("quit.txt")},
      {"an existing file, Esc", "older.txt", false, nullptr, gone("older.txt")},
      {"a link to a file, a quit", "to-precious", true, nullptr,
       [&] { return fs::is_symlink(Path("to-precious")) && !fs::exists(Path("precious")); }},
      {"a FIFO, Esc", "fifo", false, nullptr, [&] { return fs::is_fifo(Path("fifo")); }},
      {"a FIFO, a quit", "fifo", true, nullptr, [&] { return fs::is_fifo(Path("fifo")); }},
      {"a link to a FIFO, Esc", "to-fifo", false, nullptr,
       [&] { return fs::is_symlink(Path("to-fifo")) && fs::is_fifo(Path("fifo")); }},
      {"a device node, Esc", "null", false, nullptr,
       [&] { return fs::is_character_file(Path("null")); }, true},
      {"a device node, a quit", "null", true, nullptr,
       [&] { return fs::is_character_file(Path("null")); }, true},
      {"a file that took the name meanwhile, Esc", "taken.txt", false,
       [&] {
         fs::rename(Path("taken.txt"), Path("moved.txt"));
         put("taken.txt", "newer");
       },
       [&] { return read("taken.txt") == "newer" && fs::exists(Path("moved.txt")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_devices && !devices) continue;
    std::unique_ptr<ViewerHarness> h = StartViewer();
    const std::string path = Path(c.file);
    WhenShown(*h, " . . . sending text to ", [&] {
      if (c.meanwhile) c.meanwhile();
      if (c.quit) {
        h->terminal.PushQuit();
      } else {
        h->terminal.PushChar(kEsc);
      }
    });
    const bool exists = fs::exists(fs::symlink_status(path));
    h->Type("tw" + path + "\r" + (exists ? "y" : ""));
    EXPECT_EQ(h->Ended(), c.quit);
    EXPECT_TRUE(c.after());
    if (!c.quit) {
      EXPECT_EQ(support::RowText(h->mem(), 25, 1, 4), " L: ");
    }
  }
  close(fifo_reader);
}

// Fills the pipe of a FIFO that a reader holds open: a writer then waits.
void FillFifo(const std::string& path) {
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string block(4096, 'x');
  while (write(writer, block.data(), block.size()) > 0) {
  }
  close(writer);
}

// T into a FIFO, or P into a printer FIFO, whose reader never reads: the
// write waits for room with the notice on the bottom row, and the keyboard
// is watched meanwhile. Esc cancels the send or the job as between lines
// (no message, no bell), and a key typed before it is kept for the key
// loop (End: the last page); a quit ends the run. The FIFO stays.
TEST_F(RealOutputTest, AWriteThatWaitsForRoomStopsAtEscOrAQuit) {
  ASSERT_EQ(mkfifo(Path("unread").c_str(), 0600), 0);
  const int unread_reader = open(Path("unread").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(unread_reader, 0);
  std::string name = Path("unread");
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::string sending_upper = " . . . sending text to " + name + " ";
  const auto drain = [&](const std::string& fifo) {
    if (fifo == Path("printer")) {
      Printed();
      return;
    }
    char drained[4096];
    while (::read(unread_reader, drained, sizeof drained) > 0) {
    }
  };
  struct Case {
    const char* name;
    std::string keys;
    std::string fifo;
    std::string notice;
    bool quit;
    std::string filler = "";  // lines long enough for P to write out before its end
  };
  const std::string printing = "  PRINTING (press Esc to cancel)  ";
  const std::string long_lines = " " + std::string(60, '.');
  const std::vector<Case> cases = {
      {"T, Esc", "tw" + Path("unread") + "\ry", Path("unread"), sending_upper, false},
      {"T, a quit", "tw" + Path("unread") + "\ry", Path("unread"), sending_upper, true},
      {"P, Esc", "pew\r\r\r", Path("printer"), printing, false, long_lines},
      {"P, a quit", "pew\r\r\r", Path("printer"), printing, true, long_lines},
      {"P, Esc as the job's end is written out", "pew\r\r\r", Path("printer"), printing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillFifo(c.fifo);
    std::unique_ptr<ViewerHarness> h = StartViewer(c.filler);
    std::string shown;
    h->terminal.on_cancel_look = [&](platform::HeadlessTerminal& t) {
      // A write that does not stop is let go on (the test fails, but ends).
      if (t.CancelLooks() > 20) drain(c.fifo);
      if (t.CancelLooks() > 1) return;
      shown = support::RowText(h->mem(), 25, 1, static_cast<int>(c.notice.size()));
      if (c.quit) {
        t.PushQuit();
      } else {
        t.TypeAhead(platform::keys::kEnd);
        t.TypeAhead(platform::keys::kEsc);
      }
    };
    h->Type(c.keys);
    EXPECT_EQ(h->terminal.CancelLooks(), 1);
    EXPECT_EQ(shown, c.notice);
    EXPECT_EQ(h->Ended(), c.quit);
    if (!c.quit) {  // End went to the last page: 300 lines, 23 rows
      EXPECT_EQ(support::RowText(h->mem(), 25, 1, 4), " L: ");
      EXPECT_EQ(support::RowTextTrimmed(h->mem(), 2), "line 278" + c.filler);
    }
    EXPECT_EQ(h->terminal.BeepCount(), 0);
    EXPECT_TRUE(fs::is_fifo(c.fifo));
    drain(c.fifo);
  }
  close(unread_reader);
}

}  // namespace
