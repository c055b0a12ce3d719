// The real services that starting a program needs: names matched without
// regard to the case of a to z, the swap file made safely, and programs started without a
// shell, with default signal handling, the viewer waiting as a shell does.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/disk.h"
#include "platform/posix/signals.h"
#include "platform/posix/system_disk.h"
#include "platform/posix/system_processes.h"

namespace {

namespace fs = std::filesystem;
using platform::RunOutcome;

TEST(SameName, OnlyTheCaseOfAToZIsIgnored) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"VIEW", "view", true},
      {"VIEW", "View", true},
      {"view", "VIEW", true},
      {"VIEW", "viewer", false},
      {"VIEW*", "viewer", false},  // "*", "?" and "[" are characters like any other
      {"VIEW*", "view", false},
      {"VIEW*", "view*", true},
      {"V?EW", "vIew", false},
      {"V?EW", "v?ew", true},
      {"*.COM", "demo.com", false},
      {"*", "", false},
      {"[VW]IEW", "view", false},
      {"[VW]IEW", "[vw]iew", true},
      {"", "", true},
      {"", "a", false},
      {"\x81", "\xA1", false},                // only a to z fold
      {"CAF\xC3\xA9", "caf\xC3\xA9", true},   // UTF-8 beyond ASCII as it is
      {"CAF\xC3\x89", "caf\xC3\xA9", false},  // \u00C9 and \u00E9 differ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(platform::SameName(c.a, c.b), c.same);
  }
}

// The program name on the first row comes from the book: its control codes
// are shown as their glyphs and never reach the terminal as themselves.
TEST(ShownText, BookTextNeverActsOnTheTerminal) {
  EXPECT_EQ(platform::ShownText("RUN\x1b]0;x\x07\x9b", true), "RUN\u2190]0;x\u2022\u00a2");
  EXPECT_EQ(platform::ShownText("RUN\x1b\x07\xc4", false), "RUN<*-");
  std::string every;
  for (int code = 0; code < 256; ++code) every += static_cast<char>(code);
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    const std::string shown = platform::ShownText(every, utf8);
    for (const char c : shown) {
      const auto byte = static_cast<uint8_t>(c);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && (utf8 || byte < 0x80)) << int{byte};
    }
  }
}

// The ignored signals 1 to 31 of a "SigIgn:" line of /proc/<pid>/status.
uint64_t IgnoredStandard(const std::string& line) {
  return std::stoull(line.substr(line.find('\t') + 1), nullptr, 16) &
         0x7FFFFFFFu;  // bit n - 1 is signal n
}

class LaunchServices : public ::testing::Test {
 protected:
  LaunchServices() {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("launch_services_" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(dir_);
  }
  ~LaunchServices() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void WriteFile(const std::string& name, const std::string& text, bool executable) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    if (executable) fs::permissions(Path(name), fs::perms::owner_all);
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
  platform::SystemDisk disk_;
};

TEST_F(LaunchServices, TheSwapFileIsMadeAnewForTheUserAloneAndNeverThroughALink) {
  const std::string swap = Path("qnswap1.$$$");
  std::unique_ptr<platform::OpenFile> file = disk_.CreateExclusive(swap);
  ASSERT_NE(file, nullptr);
  struct stat info {};
  ASSERT_EQ(stat(swap.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(disk_.CreateExclusive(swap), nullptr);  // it exists already

  // A link of that name, to a file or to nothing, is not followed.
  WriteFile("target", "keep", false);
  fs::create_symlink(Path("target"), Path("qnswap2.$$$"));
  fs::create_symlink(Path("nowhere"), Path("qnswap3.$$$"));
  EXPECT_EQ(disk_.CreateExclusive(Path("qnswap2.$$$")), nullptr);
  EXPECT_EQ(disk_.CreateExclusive(Path("qnswap3.$$$")), nullptr);
  EXPECT_EQ(Text(Path("target")), "keep");
  EXPECT_FALSE(fs::exists(Path("nowhere")));
  const std::optional<platform::EntryInfo> link = disk_.Look(Path("qnswap2.$$$"));
  ASSERT_TRUE(link.has_value());
  EXPECT_FALSE(link->regular);
  const std::optional<platform::EntryInfo> own = disk_.Look(swap);
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(own->regular);
  EXPECT_TRUE(own->owned);
  EXPECT_EQ(own->modified.day, disk_.Today().day);

  // Written in pieces and read back from the start.
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(file->Write(std::span(bytes).first(32768)));
  ASSERT_TRUE(file->Write(std::span(bytes).subspan(32768)));
  ASSERT_TRUE(file->Rewind());
  std::vector<uint8_t> back(bytes.size() + 10);
  EXPECT_EQ(file->Read(back), bytes.size());
  back.resize(bytes.size());
  EXPECT_EQ(back, bytes);
  file.reset();
  EXPECT_TRUE(disk_.Delete(swap));
  EXPECT_FALSE(disk_.Delete(swap));
  EXPECT_GT(disk_.FreeSpace(dir_.string()).value_or(0), 0u);
}

TEST_F(LaunchServices, EntriesMatchWithoutRegardToCaseInNameOrder) {
  WriteFile("View", "", false);
  WriteFile("view", "", false);
  WriteFile("view.com", "", false);
  WriteFile("viewer", "", false);
  WriteFile("view*", "", false);
  WriteFile("other", "", false);
  fs::create_directory(Path("VIEW"));
  const auto names = [&](const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : disk_.Entries(dir_.string(), name))
      found.push_back(entry.name + (entry.directory ? "/" : ""));
    return found;
  };
  EXPECT_EQ(names("VIEW"), (std::vector<std::string>{"VIEW/", "View", "view"}));
  EXPECT_EQ(names("VIEW*"), std::vector<std::string>{"view*"});  // no pattern
  EXPECT_TRUE(names("V?EW").empty());
  EXPECT_TRUE(disk_.Entries(Path("missing"), "VIEW").empty());
}

TEST_F(LaunchServices, AProgramGetsItsArgumentsAsWrittenAndNoShell) {
  WriteFile("show",
            "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$OUT\"\n"
            "grep SigIgn /proc/$$/status > \"$OUT.ignored\"\n",
            true);
  setenv("OUT", Path("out").c_str(), 1);
  platform::SystemProcesses processes;
  const RunOutcome outcome =
      processes.Run(Path("show"), {"one", "two words", "$HOME;", "*", "`id`"});
  unsetenv("OUT");
  EXPECT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.quit.has_value());
  // Nothing was expanded (the environment reached it), and the program
  // ignores no more of the signals 1 to 31 than this test did before the
  // start (the C library keeps its own two above them ignored).
  EXPECT_EQ(Text(Path("out")), "[one][two words][$HOME;][*][`id`]");
  std::string own;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("SigIgn")) own = line;
  EXPECT_EQ(IgnoredStandard(Text(Path("out.ignored"))), IgnoredStandard(own));
}

TEST_F(LaunchServices, WhyAProgramCouldNotStart) {
  fs::create_directory(Path("dir"));
  WriteFile("plain", "not runnable", false);
  WriteFile("text", "echo no interpreter line\n", true);
  struct Case {
    const char* name;
    RunOutcome::Failure failure;
    int error;
  };
  const std::vector<Case> cases = {
      {"missing", RunOutcome::Failure::kNotFound, ENOENT},
      {"dir", RunOutcome::Failure::kOther, EACCES},
      {"plain", RunOutcome::Failure::kOther, EACCES},
      {"text", RunOutcome::Failure::kOther, ENOEXEC},
  };
  platform::SystemProcesses processes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome outcome = processes.Run(Path(c.name), {});
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.error, c.error);
  }
}

// Sends a signal to this process from another thread, which blocks it, so
// that the main thread's wait takes it.
std::thread SignalLater(int signal, int after_ms) {
  return std::thread([=] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    kill(getpid(), signal);
  });
}

TEST_F(LaunchServices, CtrlCDuringTheWaitIsTheProgramsAndLeavesNothingNoted) {
  const platform::tty::CaughtSignals caught;
  WriteFile("nap", "#!/bin/sh\nsleep 0.5\necho done > \"$0.out\"\n", true);
  platform::SystemProcesses processes;
  std::thread later = SignalLater(SIGINT, 100);
  const RunOutcome outcome = processes.Run(Path("nap"), {});
  later.join();
  EXPECT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.quit.has_value());
  EXPECT_EQ(Text(Path("nap.out")), "done\n");
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_EQ(platform::tty::WaitForInput(pipe_fds[0], 0).signal, 0);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST_F(LaunchServices, SigtermDuringTheWaitEndsItAndReachesTheProgram) {
  const platform::tty::CaughtSignals caught;
  WriteFile("long",
            "#!/bin/sh\ntrap 'kill $!; echo ended > \"$0.out\"; exit 0' TERM\nsleep 30 &\nwait\n",
            true);
  platform::SystemProcesses processes;
  std::thread later = SignalLater(SIGTERM, 200);
  const RunOutcome outcome = processes.Run(Path("long"), {});
  later.join();
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.quit, platform::QuitSignal::kTerminate);
  EXPECT_EQ(Text(Path("long.out")), "ended\n");
}

// A program that goes on after the SIGTERM passed to it is killed after a
// moment: no child of the viewer is left behind.
TEST_F(LaunchServices, AProgramThatIgnoresTheQuitDoesNotOutliveTheWait) {
  const platform::tty::CaughtSignals caught;
  WriteFile("stubborn", "#!/bin/sh\ntrap '' TERM\nexec sleep 30\n", true);
  platform::SystemProcesses processes;
  std::thread later = SignalLater(SIGTERM, 200);
  const RunOutcome outcome = processes.Run(Path("stubborn"), {});
  later.join();
  EXPECT_EQ(outcome.quit, platform::QuitSignal::kTerminate);
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// The number a program wrote into a file of its own, once it is there.
pid_t NumberWritten(const std::string& path) {
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream in(path);
    pid_t number = 0;
    if (in >> number && number > 0) return number;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// While alive, this process adopts the orphans among its descendants, so
// that a test can wait for a program's own children and learn how they
// ended.
class Adopting {
 public:
  Adopting() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~Adopting() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
  Adopting(const Adopting&) = delete;
  Adopting& operator=(const Adopting&) = delete;
};

// How a process of ours (a child, or an adopted orphan) ended.
int EndingSignal(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A program runs in a process group of its own, as a shell runs a job: the
// signals meant for it reach it and what it starts, and the viewer's own
// group is left alone.
TEST_F(LaunchServices, AProgramRunsInAProcessGroupOfItsOwn) {
  WriteFile("group", "#!/bin/sh\necho $$ $(cut -d' ' -f5 /proc/$$/stat) > \"$0.out\"\n", true);
  platform::SystemProcesses processes;
  ASSERT_TRUE(processes.Run(Path("group"), {}).started);
  std::istringstream out(Text(Path("group.out")));
  pid_t pid = 0;
  pid_t group = 0;
  ASSERT_TRUE(out >> pid >> group);
  EXPECT_EQ(group, pid);
  EXPECT_NE(group, getpgrp());
}

// An ending signal to the viewer reaches the program's whole group: a
// child the program started in the background ends with it.
TEST_F(LaunchServices, AnEndingSignalReachesWhatTheProgramStarted) {
  const platform::tty::CaughtSignals caught;
  const Adopting adopting;
  WriteFile("family", "#!/bin/sh\nsleep 5 &\necho $! > \"$0.child\"\nwait\n", true);
  platform::SystemProcesses processes;
  std::thread later = SignalLater(SIGTERM, 300);
  const RunOutcome outcome = processes.Run(Path("family"), {});
  later.join();
  EXPECT_EQ(outcome.quit, platform::QuitSignal::kTerminate);
  const pid_t child = NumberWritten(Path("family.child"));
  ASSERT_GT(child, 0);
  EXPECT_EQ(EndingSignal(child), SIGTERM);
}

// A viewer that is killed (no handler of its own runs) takes its program
// with it: the kernel ends the program when its parent dies.
TEST_F(LaunchServices, AProgramEndsWhenTheViewerIsKilled) {
  const Adopting adopting;
  WriteFile("lasting", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 5\n", true);
  const std::string program = Path("lasting");
  const pid_t viewer = fork();
  ASSERT_GE(viewer, 0);
  if (viewer == 0) {
    platform::SystemProcesses processes;
    processes.Run(program, {});
    _exit(0);
  }
  const pid_t started = NumberWritten(Path("lasting.pid"));
  kill(viewer, SIGKILL);
  EXPECT_EQ(EndingSignal(viewer), SIGKILL);
  ASSERT_GT(started, 0);
  EXPECT_EQ(EndingSignal(started), SIGKILL);
}

}  // namespace
