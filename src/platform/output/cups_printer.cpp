#include "platform/output/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kChunk = 8192;
constexpr const char* kJobTitle = "book";
constexpr const char* kStoppedState = "5";  // IPP printer-state "stopped"
constexpr int kConnectMs = 30000;

bool OptionIs(const cups_dest_t& dest, const char* option, const char* value) {
  const char* found = cupsGetOption(option, dest.num_options, dest.options);
  return found != nullptr && std::strcmp(found, value) == 0;
}

// A connection to the scheduler of the command's own: the library's shared
// one would stay open for the rest of the run. nullptr when it cannot be
// reached.
http_t* ConnectToScheduler() {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs,
                      nullptr);
}

// Closes the connection, and the one the library keeps for itself: it opens
// that on some lookups of its own (a destination that it cannot find).
void CloseConnections(http_t* http) {
  if (http != nullptr) httpClose(http);
  cupsSetServer(nullptr);
}

// The destination's queue name, or "" when there is no such destination
// (or no scheduler to ask).
std::string QueueOf(http_t* http, const std::string& name, bool* ready) {
  if (http == nullptr) return {};
  cups_dest_t* dest = cupsGetNamedDest(http, name.empty() ? nullptr : name.c_str(), nullptr);
  if (dest == nullptr) return {};
  std::string queue = dest->name;
  if (ready != nullptr) {
    *ready = !OptionIs(*dest, "printer-state", kStoppedState) &&
             OptionIs(*dest, "printer-is-accepting-jobs", "true");
  }
  cupsFreeDests(1, dest);
  return queue;
}

}  // namespace

CupsPrinter::CupsPrinter(std::string name) : name_(std::move(name)) {}

CupsPrinter::~CupsPrinter() {
  EndJob();
}

bool CupsPrinter::IsReady() {
  http_t* http = ConnectToScheduler();
  bool ready = false;
  const bool found = !QueueOf(http, name_, &ready).empty();
  CloseConnections(http);
  return found && ready;
}

void CupsPrinter::BeginJob() {
  EndJob();
  pending_.clear();
  http_ = ConnectToScheduler();
  queue_ = QueueOf(http_, name_, nullptr);
  job_ = queue_.empty() ? 0 : cupsCreateJob(http_, queue_.c_str(), kJobTitle, 0, nullptr);
  if (job_ != 0 && cupsStartDocument(http_, queue_.c_str(), job_, kJobTitle, CUPS_FORMAT_RAW, 1) !=
                       HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(http_, queue_.c_str(), job_, 0);
    job_ = 0;
  }
  if (job_ == 0) Disconnect();
}

void CupsPrinter::Write(std::string_view bytes) {
  if (job_ == 0) return;
  pending_ += bytes;
  if (pending_.size() >= kChunk) WriteOut();
}

void CupsPrinter::EndJob() {
  if (job_ != 0) {
    WriteOut();
    cupsFinishDocument(http_, queue_.c_str());
    job_ = 0;
  }
  Disconnect();
}

void CupsPrinter::WriteOut() {
  if (!pending_.empty()) cupsWriteRequestData(http_, pending_.data(), pending_.size());
  pending_.clear();
}

void CupsPrinter::Disconnect() {
  CloseConnections(http_);
  http_ = nullptr;
}

}  // namespace platform
