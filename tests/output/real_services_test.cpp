// The output commands over the system's own file service and printer
// channel (a FIFO of the test's own, read by the test), run headless through
// the whole viewer: no descriptor outlives T or P on any way out (checked in
// /proc/self/fd), and a printer that goes away in the middle of a job lets
// the job end unreported, with "Printer not ready" before the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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
    printer_ = std::make_unique<platform::DevicePrinter>(Path("printer"));
  }
  void TearDown() override {
    CloseReader();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // 300 numbered lines, printing and files allowed.
  std::unique_ptr<ViewerHarness> StartViewer() {
    support::BookBuilder b;
    b.Title("Real output").Output(3);
    for (int k = 1; k <= 300; ++k) b.Line("line " + std::to_string(k));
    auto h = std::make_unique<ViewerHarness>(
        b.Build(), support::ViewerSetup{.output_files = &files_, .printer = printer_.get()});
    EXPECT_FALSE(h->Start());
    return h;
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
  platform::SystemOutputFiles files_;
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

// The printer goes away at the pause after page 1: the job goes on to its
// end without a word (failed writes are not reported), nothing waits for
// the printer, and the next P finds it not ready: the bell and the message.
TEST_F(RealOutputTest, APrinterThatGoesAwayDuringAJob) {
  struct Case {
    const char* name;
    std::function<void()> go_away;
  };
  const std::vector<Case> cases = {
      {"the reader of the FIFO closes", [this] { CloseReader(); }},
      {"the FIFO is removed", [this] { fs::remove(Path("printer")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ViewerHarness> h = StartViewer();
    int pauses = 0;
    std::function<void()> answer = [&] {
      if (++pauses == 1) c.go_away();
      h->terminal.PushChar('y');
      WhenShown(*h, " Continue with next page ? (Y/N) Y ", answer);
    };
    WhenShown(*h, " Continue with next page ? (Y/N) Y ", answer);
    h->Type("pew\ry\r");
    EXPECT_EQ(pauses, 5);  // 300 lines, 54 on a page
    EXPECT_EQ(support::RowText(h->mem(), 25, 1, 4), " L: ");
    EXPECT_EQ(h->terminal.BeepCount(), 0);

    std::string shown;
    h->WhenWaiting([&] {
      shown = support::RowText(h->mem(), 25, 1, static_cast<int>(kNotReady.size()));
      h->terminal.PushChar(kEsc);
    });
    h->Type("p");
    EXPECT_EQ(shown, kNotReady);
    EXPECT_EQ(h->terminal.BeepCount(), 1);
    EXPECT_FALSE(h->Ended());
    // For the next case: the FIFO and its reader again.
    CloseReader();
    printer_.reset();
    fs::remove(Path("printer"));
    ASSERT_EQ(mkfifo(Path("printer").c_str(), 0600), 0);
    reader_ = open(Path("printer").c_str(), O_RDONLY | O_NONBLOCK);
    printer_ = std::make_unique<platform::DevicePrinter>(Path("printer"));
  }
}

}  // namespace
