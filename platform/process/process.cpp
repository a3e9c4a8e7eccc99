// Child processes: posix_spawn with the caller's argv (no shell), one detached
// waiter thread per child that records its exit status in a table.
#include "platform/process/process.h"

#include "platform/log/log.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

struct ChildTable {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<pid_t, int> statuses;  // ended children
};

ChildTable& children() {
  // Never deleted, so a detached waiter that finishes while the process exits still finds a live
  // table.
  static ChildTable* table = new ChildTable;  // outlives the waiter threads
  return *table;
}

void watchChild(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    pid_t r;
    do {
      // Retries when a signal interrupts the wait; any other failure records -1, so callers of
      // waitForChild still wake.
      r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    ChildTable& table = children();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Entries are never erased, so every later wait for this pid returns at once.
    table.statuses[pid] = r == pid ? status : -1;
    table.ended.notify_all();
  }).detach();
}

pid_t spawn(const std::string& path, const std::vector<std::string>& argv, bool searchPath) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // posix_spawn takes non-const char pointers; the strings must outlive the call, which they do as
  // argv is held by the caller.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling whatever this process set.
  sigset_t all;
  sigfillset(&all);
  // Ignored signals and the signal mask would otherwise carry over into the child, since exec
  // keeps both; every signal is reset to default and none is blocked.
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  // rc is an error number, not errno, hence strerror(rc) below.
  const int rc = searchPath ? ::posix_spawnp(&pid, path.c_str(), nullptr, &attr, args.data(), environ)
                            : ::posix_spawn(&pid, path.c_str(), nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    platformLog(LogLevel::Error, "process: cannot start %s: %s", path.c_str(), std::strerror(rc));
    return -1;
  }
  watchChild(pid);
  return pid;
}

bool isHttpLink(std::string_view url) {
  auto startsNoCase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (!startsNoCase("http://") && !startsNoCase("https://")) return false;
  // A control byte anywhere refuses the link; bytes 0x80 and above pass.
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

const std::string& programFolder() {
  static const std::string folder = [] {
    char buffer[4096];
    // readlink does not terminate the buffer; n gives the length. "/opt/app/prog" gives
    // "/opt/app/"; a failed readlink gives "./".
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string("./");
    std::string path(buffer, size_t(n));
    return path.substr(0, path.rfind('/') + 1);
  }();
  return folder;
}

bool canStartProgram(const std::string& path) {
  if (::access(path.c_str(), X_OK) == 0) return true;
  platformLog(LogLevel::Error, "process: cannot start %s: %s", path.c_str(), std::strerror(errno));
  return false;
}

pid_t startProgram(std::string_view name, const std::vector<std::string>& arguments) {
  // Any '/' refuses the name, so it cannot leave programFolder(); "." and ".." are refused on
  // their own.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
    platformLog(LogLevel::Error, "process: refused program name \"%.*s\"", int(name.size()), name.data());
    return -1;
  }
  const std::string path = programFolder() + std::string(name);
  if (!canStartProgram(path)) return -1;
  std::vector<std::string> argv;
  argv.push_back(path);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return spawn(path, argv, false);
}

pid_t startCommand(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) {
    platformLog(LogLevel::Error, "process: empty command");
    return -1;
  }
  // PATH is searched only when argv[0] has no '/': "xdg-open" is looked up, "./tool" is taken from
  // the working folder.
  return spawn(argv[0], argv, argv[0].find('/') == std::string::npos);
}

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      inWord = true;
      for (++i; i < line.size() && line[i] != '\''; ++i) word += line[i];
    } else if (c == '"') {
      inWord = true;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // Inside double quotes a backslash takes the next character as it is, so \" keeps a quote
        // in the word.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        word += line[i];
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      inWord = true;
      word += line[++i];
    } else {
      inWord = true;
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

bool openUrl(std::string_view url) {
  if (!isHttpLink(url)) {
    platformLog(LogLevel::Error, "process: refused to open link \"%.*s\" (only http and https links open)",
                int(url.size() > 200 ? 200 : url.size()), url.data());
    return false;
  }
  std::vector<std::string> argv;
  const char* browser = std::getenv("BRAMBLE_BROWSER");
  if (browser && *browser) argv = splitCommandLine(browser);
  // An unset or empty variable, or one holding only blanks, falls back to xdg-open.
  if (argv.empty()) argv.push_back("xdg-open");
  argv.emplace_back(url);
  // True once the browser process starts; its exit is not waited for.
  return startCommand(argv) > 0;
}

bool waitForChild(pid_t pid, int timeoutMs, int* status) {
  ChildTable& table = children();
  std::unique_lock<std::mutex> lock(table.mutex);
  // Timeout 0 only checks; a pid never started here never gets an entry, so a negative timeout
  // would wait for ever.
  auto done = [&] { return table.statuses.count(pid) != 0; };
  if (timeoutMs < 0) {
    table.ended.wait(lock, done);
  } else if (!table.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), done)) {
    return false;
  }
  if (status) *status = table.statuses[pid];
  return true;
}

bool childRunning(pid_t pid) {
  if (pid <= 0 || waitForChild(pid, 0)) return false;
  // Not reaped yet: an ended child is a zombie until its waiter takes it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The last ')' is searched because the command name in parentheses may itself hold ')' or
  // blanks; the state letter comes two characters after it, Z for zombie and X for dead.
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return false;  // gone meanwhile
  return text[close + 2] != 'Z' && text[close + 2] != 'X';
}

bool endChild(pid_t pid, int graceMs) {
  if (pid <= 0) return false;
  if (waitForChild(pid, 0)) return true;
  ::kill(pid, SIGTERM);  // the child is not reaped yet: its id is still its own
  if (waitForChild(pid, graceMs)) return true;
  ::kill(pid, SIGKILL);
  // False when the child still has not ended graceMs after SIGKILL.
  return waitForChild(pid, graceMs);
}

}  // namespace platform
