#include "platform/posix/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// libcups, loaded the first time a CUPS printer is used: with its own
// thirty-odd libraries (TLS, Kerberos, D-Bus, ...) it would otherwise be
// loaded and relocated at every start of every book program, which costs
// more than the rest of a start-up and about a megabyte of resident memory,
// for a reader who may never print. The functions keep the header's types.
struct Cups {
  decltype(&cupsGetOption) get_option = nullptr;
  decltype(&cupsGetNamedDest) get_named_dest = nullptr;
  decltype(&cupsFreeDests) free_dests = nullptr;
  decltype(&cupsCreateJob) create_job = nullptr;
  decltype(&cupsStartDocument) start_document = nullptr;
  decltype(&cupsCancelJob2) cancel_job = nullptr;
  decltype(&cupsFinishDocument) finish_document = nullptr;
  decltype(&cupsWriteRequestData) write_request_data = nullptr;
  decltype(&cupsServer) server = nullptr;
  decltype(&ippPort) port = nullptr;
  decltype(&cupsEncryption) encryption = nullptr;
  decltype(&cupsSetServer) set_server = nullptr;
  decltype(&httpConnect2) connect = nullptr;
  decltype(&httpClose) close = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

Cups LoadCups() {
  Cups cups;
  void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return cups;
  Cups found;
  const bool all =
      Find(library, "cupsGetOption", found.get_option) &&
      Find(library, "cupsGetNamedDest", found.get_named_dest) &&
      Find(library, "cupsFreeDests", found.free_dests) &&
      Find(library, "cupsCreateJob", found.create_job) &&
      Find(library, "cupsStartDocument", found.start_document) &&
      Find(library, "cupsCancelJob2", found.cancel_job) &&
      Find(library, "cupsFinishDocument", found.finish_document) &&
      Find(library, "cupsWriteRequestData", found.write_request_data) &&
      Find(library, "cupsServer", found.server) && Find(library, "ippPort", found.port) &&
      Find(library, "cupsEncryption", found.encryption) &&
      Find(library, "cupsSetServer", found.set_server) &&
      Find(library, "httpConnect2", found.connect) && Find(library, "httpClose", found.close);
  if (!all) {
    dlclose(library);
    return cups;
  }
  return found;  // the library stays loaded for the rest of the run
}

// Nothing (every function null) where libcups cannot be loaded: then no
// destination exists.
const Cups& Library() {
  static const Cups cups = LoadCups();
  return cups;
}

constexpr std::size_t kChunk = 8192;
constexpr const char* kJobTitle = "book";
constexpr const char* kStoppedState = "5";  // IPP printer-state "stopped"
constexpr int kConnectMs = 30000;

bool OptionIs(const cups_dest_t& dest, const char* option, const char* value) {
  const char* found = Library().get_option(option, dest.num_options, dest.options);
  return found != nullptr && std::strcmp(found, value) == 0;
}

// A connection to the scheduler of the command's own: the library's shared
// one would stay open for the rest of the run. nullptr when it cannot be
// reached (or libcups cannot be loaded).
http_t* ConnectToScheduler() {
  const Cups& cups = Library();
  if (cups.connect == nullptr) return nullptr;
  return cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                      kConnectMs, nullptr);
}

// Closes the connection, and the one the library keeps for itself: it opens
// that on some lookups of its own (a destination that it cannot find).
void CloseConnections(http_t* http) {
  if (http == nullptr) return;
  const Cups& cups = Library();
  cups.close(http);
  cups.set_server(nullptr);
}

// The destination's queue name, or "" when there is no such destination
// (or no scheduler to ask).
std::string QueueOf(http_t* http, const std::string& name, bool* ready) {
  if (http == nullptr) return {};
  const Cups& cups = Library();
  cups_dest_t* dest = cups.get_named_dest(http, name.empty() ? nullptr : name.c_str(), nullptr);
  if (dest == nullptr) return {};
  std::string queue = dest->name;
  if (ready != nullptr) {
    *ready = !OptionIs(*dest, "printer-state", kStoppedState) &&
             OptionIs(*dest, "printer-is-accepting-jobs", "true");
  }
  cups.free_dests(1, dest);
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
  report_ = {};
  failed_ = false;
  http_ = ConnectToScheduler();
  queue_ = QueueOf(http_, name_, nullptr);
  const Cups& cups = Library();  // loaded, when the queue was found
  job_ = queue_.empty() ? 0 : cups.create_job(http_, queue_.c_str(), kJobTitle, 0, nullptr);
  if (job_ != 0 && cups.start_document(http_, queue_.c_str(), job_, kJobTitle, CUPS_FORMAT_RAW,
                                       1) != HTTP_STATUS_CONTINUE) {
    cups.cancel_job(http_, queue_.c_str(), job_, 0);
    job_ = 0;
  }
  if (job_ == 0) Disconnect();
}

void CupsPrinter::Write(std::string_view bytes) {
  report_.given += bytes.size();
  if (job_ == 0 || failed_) return;
  pending_ += bytes;
  if (pending_.size() >= kChunk) WriteOut();
}

JobReport CupsPrinter::EndJob() {
  if (job_ != 0) {
    WriteOut();
    Library().finish_document(http_, queue_.c_str());
    job_ = 0;
  }
  Disconnect();
  return report_;
}

void CupsPrinter::WriteOut() {
  if (!pending_.empty() && !failed_) {
    if (Library().write_request_data(http_, pending_.data(), pending_.size()) ==
        HTTP_STATUS_CONTINUE) {
      report_.sent += pending_.size();
    } else {
      failed_ = true;
    }
  }
  pending_.clear();
}

void CupsPrinter::Disconnect() {
  CloseConnections(http_);
  http_ = nullptr;
}

}  // namespace platform
