// The real output services on real files: the file service of the viewer's
// file output (created in place, buffered, errors also at the close) and
// the printer channel to a file, a FIFO or a device. Every device or FIFO
// is made by the test in its own temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/posix/cups_printer.h"
#include "platform/posix/device_printer.h"
#include "platform/posix/system_output_files.h"

namespace {

namespace fs = std::filesystem;

class OutputChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "output-test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A full device (as /dev/full: every write fails with ENOSPC) of our own.
  std::string FullDevice() {
    const std::string path = Path("full");
    if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) return {};
    return path;
  }
  std::string Fifo() {
    const std::string path = Path("fifo");
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  fs::path dir_;
  platform::SystemOutputFiles files_;
};

TEST_F(OutputChannelTest, AFileIsCreatedOrCutAndWrittenInPlace) {
  const std::string path = Path("out.txt");
  Put(path, "an older, longer text");
  fs::create_symlink("out.txt", Path("link"));
  std::unique_ptr<platform::OutputFile> file = files_.Create(Path("link"));
  ASSERT_TRUE(file);
  EXPECT_EQ(Read(path), "");  // cut at once
  EXPECT_TRUE(file->Write("\r\n\r\n"));
  EXPECT_TRUE(file->Write(std::string(3000, 'x')));  // past the buffer
  EXPECT_TRUE(file->Close());
  EXPECT_TRUE(file->Close());
  EXPECT_FALSE(file->Write("late"));
  EXPECT_EQ(Read(path), "\r\n\r\n" + std::string(3000, 'x'));
  EXPECT_TRUE(fs::is_symlink(Path("link")));  // written through, not replaced
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

TEST_F(OutputChannelTest, Exists) {
  Put(Path("file"), "x");
  fs::create_directory(Path("dir"));
  fs::create_symlink("nowhere", Path("dangling"));
  EXPECT_TRUE(files_.Exists(Path("file")));
  EXPECT_TRUE(files_.Exists(Path("dir")));
  EXPECT_TRUE(files_.Exists(Path("dangling")));
  EXPECT_TRUE(files_.Exists(Fifo()));  // found without being opened
  EXPECT_FALSE(files_.Exists(Path("missing")));
  EXPECT_FALSE(files_.Exists(""));
}

// A discarded file is removed only when it is the regular file that Create
// made or cut, still under its name: through a link, the file it leads to
// goes and the link stays; a FIFO, a device node or a file that took the
// name meanwhile stays. Discarded once, nothing more is removed; after
// Close, nothing at all.
TEST_F(OutputChannelTest, DiscardRemovesOnlyTheFileItMadeOrCut) {
  const bool devices = mknod(Path("null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  const int reader = open(Fifo().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Put(Path("precious"), "precious");
  Put(Path("older.txt"), "an older text");
  Put(Path("taken.txt"), "");
  Put(Path("removed.txt"), "");
  fs::create_symlink("precious", Path("to-precious"));
  fs::create_symlink("fifo", Path("to-fifo"));
  struct Case {
    const char* name;
    std::string path;
    std::function<void()> meanwhile;  // between Create and Discard
    bool removed;
    std::function<bool()> after;  // what is there afterwards
    bool needs_devices = false;
  };
  const auto is_gone = [this](const char* name) {
    return [this, name] { return !fs::exists(fs::symlink_status(Path(name))); };
  };
  const std::vector<Case> cases = {
      {"a new file", Path("new.txt"), nullptr, true, is_gone("new.txt")},
      {"a link's file, cut to nothing", Path("to-precious"), nullptr, true,
       [&] { return fs::is_symlink(Path("to-precious")) && !fs::exists(Path("precious")); }},
      {"an existing file, cut to nothing", Path("older.txt"), nullptr, true, is_gone("older.txt")},
      {"a FIFO", Path("fifo"), nullptr, false, [&] { return fs::is_fifo(Path("fifo")); }},
      {"a link to a FIFO", Path("to-fifo"), nullptr, false,
       [&] { return fs::is_symlink(Path("to-fifo")) && fs::is_fifo(Path("fifo")); }},
      {"a device node", Path("null"), nullptr, false,
       [&] { return fs::is_character_file(Path("null")); }, true},
      {"a name that another file took meanwhile", Path("taken.txt"),
       [&] {
         fs::rename(Path("taken.txt"), Path("moved.txt"));
         Put(Path("taken.txt"), "newer");
       },
       false, [&] { return Read(Path("taken.txt")) == "newer" && fs::exists(Path("moved.txt")); }},
      {"a name removed meanwhile", Path("removed.txt"), [&] { fs::remove(Path("removed.txt")); },
       false, is_gone("removed.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_devices && !devices) continue;
    std::unique_ptr<platform::OutputFile> file = files_.Create(c.path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Write(std::string(3000, 'x')));
    if (c.meanwhile) c.meanwhile();
    EXPECT_EQ(file->Discard(), c.removed);
    EXPECT_TRUE(c.after());
    EXPECT_FALSE(file->Discard());
  }
  close(reader);

  std::unique_ptr<platform::OutputFile> kept = files_.Create(Path("kept.txt"));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->Close());
  EXPECT_FALSE(kept->Discard());
  EXPECT_TRUE(fs::is_regular_file(Path("kept.txt")));
}

TEST_F(OutputChannelTest, WhatCannotBeCreated) {
  fs::create_directory(Path("dir"));
  struct Case {
    const char* name;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"an empty name", ""},
      {"a missing folder", Path("no/such.txt")},
      {"a folder", Path("dir")},
      {"a FIFO that nobody reads (no wait)", Fifo()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files_.Create(c.path), nullptr);
  }
}

// A full disk: a write that fits the buffer fails only when the buffer is
// written out at the close; a longer one fails at once.
TEST_F(OutputChannelTest, AFullDeviceFailsAtTheWriteOutOrAtTheClose) {
  const std::string full = FullDevice();
  if (full.empty()) GTEST_SKIP() << "cannot make a device node here";
  std::unique_ptr<platform::OutputFile> small = files_.Create(full);
  ASSERT_TRUE(small);
  EXPECT_TRUE(small->Write("\r\n\r\nline\r\n"));
  EXPECT_FALSE(small->Close());
  EXPECT_FALSE(small->Close());
  std::unique_ptr<platform::OutputFile> large = files_.Create(full);
  ASSERT_TRUE(large);
  EXPECT_FALSE(large->Write(std::string(2000, 'x')));
  EXPECT_FALSE(large->Write("more"));
  EXPECT_FALSE(large->Close());
}

// A reader that goes away is a failed write, not a SIGPIPE that ends us.
TEST_F(OutputChannelTest, AReaderThatWentAwayIsAWriteError) {
  const std::string fifo = Fifo();
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::unique_ptr<platform::OutputFile> file = files_.Create(fifo);
  ASSERT_TRUE(file);
  close(reader);
  EXPECT_FALSE(file->Write(std::string(2000, 'x')));
  EXPECT_FALSE(file->Close());
}

// A reader that keeps the FIFO open but reads nothing: a write waits for
// room until stop_waiting says the run is to end (a signal came), then fails;
// nothing waits for ever. The printer channel opens the FIFO again later.
TEST_F(OutputChannelTest, AWriteThatWaitsForRoomEndsWhenToldTo) {
  const std::string fifo = Fifo();
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int asked = 0;
  const platform::output::StopWaiting stop = [&asked] { return ++asked >= 3; };
  const std::string more_than_a_pipe_holds(1 << 20, 'x');

  platform::SystemOutputFiles files(stop);
  std::unique_ptr<platform::OutputFile> file = files.Create(fifo);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->Stopped());
  EXPECT_FALSE(file->Write(more_than_a_pipe_holds));
  EXPECT_TRUE(file->Stopped());
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(asked, 3);

  asked = 0;
  // Emptied, the pipe takes as much as it holds before the printer waits.
  const int pipe_holds = fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(pipe_holds, 0);
  char drained[4096];
  while (read(reader, drained, sizeof drained) > 0) {
  }
  platform::DevicePrinter printer(fifo, stop);
  ASSERT_TRUE(printer.IsReady());
  printer.BeginJob();
  printer.Write(more_than_a_pipe_holds);
  EXPECT_TRUE(printer.Stopped());
  printer.Write("nothing more");
  const platform::JobReport report = printer.EndJob();
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(report.stopped);
  EXPECT_FALSE(report.Failed());  // the reader asked for it
  EXPECT_EQ(report.given, more_than_a_pipe_holds.size() + 12);
  EXPECT_EQ(report.sent, static_cast<size_t>(pipe_holds));
  EXPECT_TRUE(printer.IsReady());
  printer.BeginJob();
  EXPECT_FALSE(printer.Stopped());  // a new job
  close(reader);
}

// What a job's end tells: every byte taken; none by a full device; those
// before its reader went away by a FIFO (the rest are lost, and nothing
// more is written). Nothing waits, so nothing is stopped.
TEST_F(OutputChannelTest, APrinterJobTellsHowManyBytesThePrinterTook) {
  const std::string full = FullDevice();
  const std::string fifo = Fifo();
  Put(Path("printer.prn"), "");
  struct Case {
    const char* name;
    std::string path;
    size_t sent;
  };
  const std::vector<Case> cases = {
      {"a printer file", Path("printer.prn"), 10000},
      {"a full device", full, 0},
      {"a FIFO whose reader leaves after 5000 bytes", fifo, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.path.empty()) continue;  // no device nodes here
    int reader = c.path == fifo ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    platform::DevicePrinter printer(c.path);
    ASSERT_TRUE(printer.IsReady());
    printer.BeginJob();
    printer.Write(std::string(5000, 'a'));  // past the printer's chunk: written out
    if (reader >= 0) close(reader);
    printer.Write(std::string(5000, 'b'));
    const platform::JobReport report = printer.EndJob();
    EXPECT_EQ(report.given, 10000u);
    EXPECT_EQ(report.sent, c.sent);
    EXPECT_EQ(report.Failed(), c.sent < 10000);
    EXPECT_FALSE(report.stopped);
  }
  EXPECT_EQ(Read(Path("printer.prn")), std::string(5000, 'a') + std::string(5000, 'b'));
}

TEST(ParallelPortReady, TheFourStatusLines) {
  struct Case {
    const char* name;
    int status;
    bool ready;
  };
  // Bits: 0x80 not busy, 0x20 out of paper, 0x10 selected, 0x08 no error.
  const std::vector<Case> cases = {
      {"selected, not busy, no error, paper", 0x98, true},
      {"the other lines do not matter", 0xDF, true},
      {"busy", 0x18, false},
      {"out of paper", 0xB8, false},
      {"not selected", 0x88, false},
      {"error", 0x90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ParallelPortReady(c.status), c.ready);
  }
}

TEST_F(OutputChannelTest, APrinterFileCollectsTheJobsOneAfterAnother) {
  const std::string path = Path("printer.prn");
  Put(path, "earlier|");
  platform::DevicePrinter printer(path);
  for (const std::string& job : std::vector<std::string>{"first job|", std::string(10000, 'x')}) {
    ASSERT_TRUE(printer.IsReady());
    printer.BeginJob();
    printer.Write(job);
    printer.EndJob();
  }
  EXPECT_EQ(Read(path), "earlier|first job|" + std::string(10000, 'x'));
}

TEST_F(OutputChannelTest, AMissingPrinterIsNotReadyAndNeverCreated) {
  platform::DevicePrinter printer(Path("lp0"));
  EXPECT_FALSE(printer.IsReady());
  EXPECT_FALSE(fs::exists(Path("lp0")));
}

// A destination whose name went away while it was open is not ready: the
// next job is not written into a deleted file, and a FIFO made anew under
// the name (a spooler started again) is the one written to.
TEST_F(OutputChannelTest, ADestinationWhoseNameWentAwayIsOpenedAgain) {
  const std::string path = Path("printer.prn");
  Put(path, "");
  platform::DevicePrinter printer(path);
  ASSERT_TRUE(printer.IsReady());
  fs::remove(path);
  EXPECT_FALSE(printer.IsReady());
  EXPECT_FALSE(fs::exists(path));

  const std::string fifo = Fifo();
  platform::DevicePrinter fifo_printer(fifo);
  const int old_reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(fifo_printer.IsReady());
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int new_reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(fifo_printer.IsReady());
  fifo_printer.BeginJob();
  fifo_printer.Write("job");
  fifo_printer.EndJob();
  char got[8] = {};
  EXPECT_EQ(read(new_reader, got, sizeof got), 3);
  EXPECT_EQ(read(old_reader, got, sizeof got), 0);  // its writer is gone
  close(old_reader);
  close(new_reader);
}

// A FIFO is ready while someone reads it, and again after its reader came
// back; the bytes of a job written while nobody read are lost, not fatal.
TEST_F(OutputChannelTest, APrinterFifoIsReadyWhileRead) {
  const std::string fifo = Fifo();
  platform::DevicePrinter printer(fifo);
  EXPECT_FALSE(printer.IsReady());
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(printer.IsReady());
  printer.BeginJob();
  printer.Write(
      "\x1b"
      "C"
      "B"
      "page");
  printer.EndJob();
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 7);
  EXPECT_EQ(std::string(got, 7),
            "\x1b"
            "CBpage");
  close(reader);
  printer.BeginJob();
  printer.Write("lost");
  printer.EndJob();
  EXPECT_FALSE(printer.IsReady());
  reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_TRUE(printer.IsReady());
  close(reader);
}

// A destination name from LPDEST or PRINTER is only ever a name asked of
// CUPS: one that no queue has is not ready and takes no job, and nothing in
// it is run by a shell.
TEST_F(OutputChannelTest, ACupsDestinationNameIsNeverACommand) {
  const std::string marker = Path("ran");
  for (const std::string& name :
       {"nosuch; touch " + marker, "$(touch " + marker + ")", "`touch " + marker + "`",
        "nosuch/instance | touch " + marker, "../../" + marker}) {
    SCOPED_TRACE(name);
    platform::CupsPrinter printer(name);
    EXPECT_FALSE(printer.IsReady());
    printer.BeginJob();
    printer.Write("bytes");
    printer.EndJob();
    EXPECT_FALSE(fs::exists(marker));
  }
}

}  // namespace
