// Device paths to host paths and the file operations over them. The root is
// read once (or on reloadDeviceRoot) under a lock; resolution walks the host
// folders component by component and never produces a path outside the root.
#include "platform/fs/fs.h"

#include "platform/log/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fs {
namespace {

// Builds a loggable copy of at most the first 300 bytes: each control byte (below 0x20, or 0x7F)
// becomes a \xNN escape and every other byte, including those of 0x80 and above, passes through
// unchanged; for example "a\nb" becomes "a\x0Ab".
std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s.substr(0, 300)) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Strict UTF-8 check: overlong forms, surrogates (U+D800..U+DFFF), code points above U+10FFFF,
// stray continuation bytes and lead bytes of five or more bytes are all refused, and an empty
// string counts as valid.
bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = s[i];
    size_t extra;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return false;
    // The last continuation byte sits at i + extra, so that index must lie inside the string, or
    // the sequence is cut short.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char d = s[i + k];
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses a value that a shorter form could have held; for example C0 80 decodes to 0 with one
    // extra byte, which is below 0x80, so it is rejected.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// Reads every byte as a Latin-1 code point, so a byte of 0x80 or above becomes two bytes; for
// example 0xE9 becomes C3 A9 (0xC0 | 0xE9 >> 6, then 0x80 | 0x29). The output is at most twice the
// input, which is what the reserve allows for.
std::string latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Encodes one code point in one to four bytes according to its range; the value itself is not
// checked, so callers must pass a valid code point.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The device root and whether it has been computed yet; both are read and written only under the
// mutex.
struct RootState {
  std::mutex mutex;
  std::string root;
  bool ready = false;
};

RootState& rootState() {
  // Allocated once and never deleted, so the state stays usable even while static objects are
  // being destroyed.
  static RootState* state = new RootState;
  return *state;
}

// A relative path is prefixed with the working directory; if getcwd fails, the path stays
// relative. Trailing slashes are then stripped, though "/" itself is kept; for example "dev/" with
// a working directory of /home/u becomes "/home/u/dev".
std::string absolute(std::string path) {
  if (!path.empty() && path[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Precedence: BRAMBLE_DEVICE_ROOT when set and not empty, then XDG_DATA_HOME only when it is
// absolute, then HOME plus /.local/share, then /tmp; for example HOME=/home/u gives
// /home/u/.local/share/bramble-hollow/device.
std::string rootFromEnvironment() {
  if (const char* r = std::getenv("BRAMBLE_DEVICE_ROOT"); r && *r) return absolute(r);
  std::string data;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') {
    data = x;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data = std::string(home) + "/.local/share";
  } else {
    data = "/tmp";
  }
  return absolute(data + "/bramble-hollow/device");
}

bool makeHostFolders(const std::string& path) {
  struct stat st;
  // An existing path answers at once: true only if it is a folder.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Creates each prefix ending at a slash, plus the whole path; starting at 1 skips the leading
  // "/" of an absolute path, and EEXIST for a prefix that is already there is not an error.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      const std::string prefix = path.substr(0, pos);
      if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
        platformLog(LogLevel::Error, "fs: cannot create folder %s: %s", prefix.c_str(), std::strerror(errno));
        return false;
      }
    }
  }
  // The final stat confirms that the whole path ended up as a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string currentRoot();

// The entry of `folder` whose name folds like `component`; the smallest such
// name when several do, nothing when none does.
std::optional<std::string> findNoCase(const std::string& folder, const std::string& component) {
  // A folder that cannot be opened yields no match.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  const std::string wanted = foldCase(component);
  std::optional<std::string> best;
  while (dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // Keeping the smallest matching name in byte order makes the choice independent of the order
    // readdir returns entries in.
    if (foldCase(name) == wanted && (!best || name < *best)) best = std::string(name);
  }
  ::closedir(dir);
  return best;
}

// Maps a device path to a host path under `root`; it does not require the target to exist.
std::optional<std::string> resolve(std::string_view devicePath, const std::string& root) {
  if (devicePath.find('\0') != std::string_view::npos) {
    // A NUL byte would cut the string short at the C calls below, so such a path is refused.
    platformLog(LogLevel::Error, "fs: refused path \"%s\": it holds a NUL byte", printable(devicePath).c_str());
    return std::nullopt;
  }
  // Bytes that are not valid UTF-8 are taken as Latin-1, so the case folding in findNoCase can
  // still apply.
  std::string path = isValidUtf8(devicePath) ? std::string(devicePath) : latin1ToUtf8(devicePath);
  // Backslashes count as separators, so "a\b" and "a/b" name the same file.
  std::replace(path.begin(), path.end(), '\\', '/');
  // A path that already starts with the root is refused, so a host path passed where a device path
  // belongs is caught; the trailing "/" keeps a sibling such as root + "X" from matching.
  if (path == root || path.compare(0, root.size() + 1, root + "/") == 0) {
    platformLog(LogLevel::Error, "fs: refused path \"%s\": a host path, not a device path", printable(path).c_str());
    return std::nullopt;
  }

  std::vector<std::string> components;
  size_t start = 0;
  // Using <= lets the text after the last slash form a component. Empty and "." components are
  // dropped, so "//a/./b/" yields [a, b] and a leading "/" is relative to the root.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string c = path.substr(start, end - start);
    start = end + 1;
    if (c.empty() || c == ".") continue;
    // ".." is refused outright rather than resolved against earlier components.
    if (c == "..") {
      platformLog(LogLevel::Error, "fs: refused path \"%s\": \"..\" would leave the device", printable(path).c_str());
      return std::nullopt;
    }
    // A colon is checked only in the first component, so "C:/x" is refused while "a/b:c" passes.
    if (components.empty() && c.find(':') != std::string::npos) {
      platformLog(LogLevel::Error, "fs: refused path \"%s\": drive or scheme prefix", printable(path).c_str());
      return std::nullopt;
    }
    components.push_back(std::move(c));
  }

  // A symbolic link inside the device could lead anywhere on the host: no
  // component may be one.
  auto isLink = [](const std::string& hostPath) {
    struct stat st;
    return ::lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  };
  // Walk: while the folder so far exists, each component is matched exactly (lstat, so a dangling
  // link still counts as present) or else case-insensitively; for example "Save/Slot1.dat" against
  // host entries "save" and "slot1.DAT" gives root/save/slot1.DAT. Once a component is missing, it
  // and every later one are appended as given, with no lookups and no link checks.
  std::string host = root;
  bool parentExists = true;
  for (const std::string& c : components) {
    if (parentExists) {
      std::string exact = host + "/" + c;
      struct stat st;
      if (::lstat(exact.c_str(), &st) == 0) {
        host = std::move(exact);
      } else if (std::optional<std::string> match = findNoCase(host, c)) {
        host += "/" + *match;
      } else {
        parentExists = false;
        host += "/" + c;
        continue;
      }
      if (isLink(host)) {
        platformLog(LogLevel::Error, "fs: refused path \"%s\": \"%s\" is a symbolic link", printable(path).c_str(),
                    printable(host).c_str());
        return std::nullopt;
      }
      continue;
    }
    host += "/" + c;
  }
  return host;
}

void createStandardFolders(const std::string& root) {
  // When the root itself cannot be made a folder, no standard folders are attempted.
  if (!makeHostFolders(root)) return;
  for (std::string_view folder : {kAppFolder, kTempFolder}) {
    // Resolves against the root passed in rather than through currentRoot, because both callers
    // hold the root mutex and taking it again would deadlock.
    if (std::optional<std::string> host = resolve(folder, root)) makeHostFolders(*host);
  }
}

// The environment is read on the first call only; later changes take effect only through
// reloadDeviceRoot. A copy is returned so the lock is released before callers use the root.
std::string currentRoot() {
  RootState& s = rootState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.ready) {
    s.root = rootFromEnvironment();
    createStandardFolders(s.root);
    s.ready = true;
  }
  return s.root;
}

std::optional<std::string> resolveLogged(std::string_view devicePath) {
  // Every refusal inside resolve is logged, so callers only need to check for an empty result.
  return resolve(devicePath, currentRoot());
}

// Read atomically at each fault point, so a hook or device-full flag set from another thread
// applies to the next step.
std::atomic<FaultHook> g_faultHook{nullptr};
std::atomic<bool> g_deviceFull{false};

// Before a step that changes a file: 0 to take it, else the errno it fails with.
int faultBefore(FaultStep step, const std::string& hostPath) {
  // The simulated full device fails only writes, flushes and closes, with ENOSPC, and it takes
  // effect before the hook is asked.
  if (g_deviceFull.load() && (step == FaultStep::Write || step == FaultStep::Flush || step == FaultStep::Close))
    return ENOSPC;
  const FaultHook hook = g_faultHook.load();
  return hook ? hook(step, hostPath, false) : 0;
}

void faultAfter(FaultStep step, const std::string& hostPath) {
  // The hook is called again after a step succeeds, with true as its third argument (false before
  // the step).
  if (const FaultHook hook = g_faultHook.load()) hook(step, hostPath, true);
}

// The same for an open File: only one opened to write has fault points.
int fileFault(FaultStep step, const std::string& path) { return path.empty() ? 0 : faultBefore(step, path); }
// A File opened for reading carries an empty path, so it reports no steps.
void fileFaultAfter(FaultStep step, const std::string& path) {
  if (!path.empty()) faultAfter(step, path);
}

bool syncFolderOf(const std::string& hostFile) {
  // Syncing a file's folder is what makes a create, rename or unlink of that file durable.
  const std::string folder = hostFile.substr(0, hostFile.rfind('/'));
  if (const int e = faultBefore(FaultStep::FolderOpen, folder)) {
    errno = e;
    return false;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  faultAfter(FaultStep::FolderOpen, folder);
  int e = faultBefore(FaultStep::FolderSync, folder);
  const bool ok = e == 0 && ::fsync(fd) == 0;
  // The errno of the failed step is saved before close can overwrite it and then restored, so
  // callers' strerror reports the sync failure.
  if (!e) e = errno;
  if (ok) faultAfter(FaultStep::FolderSync, folder);
  ::close(fd);
  errno = e;
  return ok;
}

// Unlinks a file and syncs its folder; true when no file of the name is left.
bool unlinkDurably(const std::string& host) {
  if (const int e = faultBefore(FaultStep::Remove, host)) {
    errno = e;
    return false;
  }
  // A missing file counts as success, since no file of that name is left, but the folder is not
  // synced in that case.
  if (::unlink(host.c_str()) != 0) return errno == ENOENT;
  faultAfter(FaultStep::Remove, host);
  // A failed folder sync only logs a warning, because the unlink itself has already happened.
  if (!syncFolderOf(host)) {
    platformLog(LogLevel::Warning, "fs: cannot sync the folder of %s: %s", host.c_str(), std::strerror(errno));
  }
  return true;
}

}  // namespace

// Lower-case step names for messages; "?" for a value outside the enumeration.
const char* faultStepName(FaultStep step) {
  switch (step) {
    case FaultStep::Create: return "create";
    case FaultStep::Write: return "write";
    case FaultStep::Flush: return "flush";
    case FaultStep::Sync: return "fsync";
    case FaultStep::Close: return "close";
    case FaultStep::Rename: return "rename";
    case FaultStep::Remove: return "unlink";
    case FaultStep::Truncate: return "truncate";
    case FaultStep::FolderOpen: return "folder open";
    case FaultStep::FolderSync: return "folder fsync";
  }
  return "?";
}

void setFaultHookForTesting(FaultHook hook) { g_faultHook.store(hook); }

void setDeviceFullForTesting(bool full) { g_deviceFull.store(full); }

// ASCII A-Z are lowered. Two-byte sequences for U+00C0..U+00DE other than U+00D7 are shifted by 32
// to the lower-case Latin-1 letter; for example C3 89 (0xC9, É) becomes C3 A9 (0xE9, é). All other
// bytes are copied unchanged.
std::string foldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out += (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c);
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size() && (s[i + 1] & 0xC0) == 0x80) {
      uint32_t cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
      if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 32;
      appendUtf8(out, cp);
      i += 2;
      continue;
    }
    out += char(c);  // other sequences compare byte for byte
    ++i;
  }
  return out;
}

std::string deviceRoot() { return currentRoot(); }

// Unlike currentRoot, this always re-reads the environment and recreates the standard folders, so
// paths resolved afterwards use the new root.
void reloadDeviceRoot() {
  RootState& s = rootState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.root = rootFromEnvironment();
  createStandardFolders(s.root);
  s.ready = true;
}

// The result names where the file would be, even when some components do not exist yet.
std::optional<std::string> hostPath(std::string_view devicePath) { return resolveLogged(devicePath); }

// ---- File ----

File::File(File&& other) noexcept : file_(other.file_), path_(std::move(other.path_)) { other.file_ = nullptr; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The file already held is closed first, and that close's result is lost; `other` is left
    // without a file.
    close();
    file_ = other.file_;
    path_ = std::move(other.path_);
    other.file_ = nullptr;
  }
  return *this;
}

// Closes the file without reporting failure; call close() directly to see whether buffered data
// reached the file.
File::~File() { close(); }

File File::open(std::string_view devicePath, OpenMode mode) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  if (!host) return File();
  // "e" asks glibc to open the file close-on-exec. Write creates or truncates the file and also
  // allows reading; Update needs the file to exist already.
  const char* fmode = "rbe";
  switch (mode) {
    case OpenMode::Read: fmode = "rbe"; break;
    case OpenMode::Write: fmode = "w+be"; break;
    case OpenMode::Update: fmode = "r+be"; break;
    case OpenMode::Append: fmode = "abe"; break;
  }
  std::FILE* f = std::fopen(host->c_str(), fmode);
  if (!f) {
    // A missing file in Read or Update mode is an expected answer, so it is not logged.
    if (!(errno == ENOENT && (mode == OpenMode::Read || mode == OpenMode::Update))) {
      platformLog(LogLevel::Error, "fs: cannot open %s: %s", host->c_str(), std::strerror(errno));
    }
    return File();
  }
  struct stat st;
  // fopen can open a folder for reading, so a folder is refused here.
  if (::fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return File();
  }
  // Read-mode files keep no path, which turns off their fault points.
  return File(f, mode == OpenMode::Read ? std::string() : *host);
}

size_t File::read(void* buffer, size_t size) {
  if (!file_ || size == 0) return 0;
  return std::fread(buffer, 1, size, file_);
}

bool File::write(const void* data, size_t size) {
  if (!file_) return false;
  if (size == 0) return true;
  if (const int e = fileFault(FaultStep::Write, path_)) {
    errno = e;
    return false;
  }
  // A short write counts as a failure, and the after-hook runs only on success.
  const bool ok = std::fwrite(data, 1, size, file_) == size;
  if (ok) fileFaultAfter(FaultStep::Write, path_);
  return ok;
}

bool File::seek(int64_t offset, SeekFrom from) {
  if (!file_) return false;
  // Any value other than Start or Current seeks from the end.
  const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  return ::fseeko(file_, off_t(offset), whence) == 0;
}

int64_t File::position() { return file_ ? int64_t(::ftello(file_)) : -1; }

int64_t File::size() {
  // Flushes first so that buffered writes are included in the size fstat reports; -1 when not open
  // or when the flush fails.
  if (!file_ || std::fflush(file_) != 0) return -1;
  struct stat st;
  return ::fstat(fileno(file_), &st) == 0 ? int64_t(st.st_size) : -1;
}

bool File::flush() {
  if (!file_) return false;
  if (const int e = fileFault(FaultStep::Flush, path_)) {
    errno = e;
    return false;
  }
  const bool ok = std::fflush(file_) == 0;
  if (ok) fileFaultAfter(FaultStep::Flush, path_);
  return ok;
}

bool File::sync() {
  // flush() also fails for a closed File, so fileno is never called on a null stream.
  if (!flush()) return false;
  if (const int e = fileFault(FaultStep::Sync, path_)) {
    errno = e;
    return false;
  }
  const bool ok = ::fsync(fileno(file_)) == 0;
  if (ok) fileFaultAfter(FaultStep::Sync, path_);
  return ok;
}

bool File::truncate(int64_t length) {
  // Flushing first writes buffered bytes to the file before its length changes; a negative length
  // or a closed File gives false.
  return length >= 0 && flush() && ::ftruncate(fileno(file_), off_t(length)) == 0;
}

bool File::close() {
  if (!file_) return true;
  // The injected fault is decided first, but the stream is still flushed and closed, so the handle
  // is released either way.
  const int e = fileFault(FaultStep::Close, path_);
  const bool flushed = std::fflush(file_) == 0;
  // The stream's error flag also reports failures of earlier writes that were buffered and
  // dropped.
  const bool clean = !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (e) {
    errno = e;
    return false;
  }
  if (flushed && clean && closed) fileFaultAfter(FaultStep::Close, path_);
  return flushed && clean && closed;
}

// ---- AtomicFile ----

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::begin(std::string_view devicePath) {
  // Any write begun earlier on this object is dropped, together with its temporary file.
  discard();
  failed_ = false;
  const std::optional<std::string> host = resolveLogged(devicePath);
  if (!host) {
    failed_ = true;
    return false;
  }
  return beginHost(*host);
}

bool AtomicFile::beginHost(const std::string& hostPath) {
  discard();
  failed_ = false;
  target_ = hostPath;
  const size_t slash = target_.rfind('/');
  // A target with no slash gets its temporary in the working directory.
  const std::string folder = slash == std::string::npos ? std::string(".") : target_.substr(0, slash);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // Shared by every AtomicFile in the process, so two writers in one process get different names.
  static std::atomic<unsigned> counter{0};
  const int injected = faultBefore(FaultStep::Create, target_);
  if (injected) errno = injected;
  // O_EXCL turns a name collision into EEXIST, which leads to another try with a new counter and
  // tick value, up to 16 tries; an injected Create fault skips the loop.
  for (int attempt = 0; attempt < 16 && !injected; ++attempt) {
    char suffix[64];
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::snprintf(suffix, sizeof suffix, ".%d.%u.%llx.tmp", int(::getpid()), counter++,
                  static_cast<unsigned long long>(ticks) & 0xFFFFFFu);
    // The temporary sits beside the target so that commit's rename stays within one folder; for
    // example /r/save.dat, pid 412, counter 3 and ticks ...abc give /r/.save.dat.412.3.abc.tmp.
    temp_ = folder + "/." + name.substr(0, 180) + suffix;
    const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      faultAfter(FaultStep::Create, target_);
      file_ = ::fdopen(fd, "wb");
      if (file_) return true;
      ::close(fd);
      ::unlink(temp_.c_str());
      // If fdopen fails, the new temporary is removed and no more names are tried.
      break;
    }
    if (errno != EEXIST) break;
  }
  platformLog(LogLevel::Error, "fs: cannot create a temporary file beside %s: %s", target_.c_str(),
              std::strerror(errno));
  temp_.clear();
  failed_ = true;
  return false;
}

bool AtomicFile::write(const void* data, size_t size) {
  // Once failed, the object stays failed until the next begin, and commit then only discards.
  if (!file_ || failed_) return false;
  if (size == 0) return true;
  const int e = faultBefore(FaultStep::Write, target_);
  if (e || std::fwrite(data, 1, size, file_) != size) {
    platformLog(LogLevel::Error, "fs: writing %s failed: %s", target_.c_str(), std::strerror(e ? e : errno));
    failed_ = true;
  } else {
    faultAfter(FaultStep::Write, target_);
  }
  return !failed_;
}

bool AtomicFile::commit() {
  if (!file_ || failed_) {
    discard();
    return false;
  }
  const int fd = fileno(file_);
  // Order: flush, fsync, fclose, rename, then sync the folder; the target is replaced only once
  // the data is on disk.
  int e = faultBefore(FaultStep::Flush, target_);
  bool ok = e == 0 && std::fflush(file_) == 0 && !std::ferror(file_);
  if (ok) {
    faultAfter(FaultStep::Flush, target_);
    e = faultBefore(FaultStep::Sync, target_);
    ok = e == 0 && ::fsync(fd) == 0;
    if (ok) faultAfter(FaultStep::Sync, target_);
  }
  // Remembers the first error, so the log names the flush or sync failure rather than a later
  // close failure.
  const int savedErrno = e ? e : errno;
  const int closeError = faultBefore(FaultStep::Close, target_);
  // fclose runs before the injected close error is checked, so the stream is always closed.
  const bool closed = std::fclose(file_) == 0 && closeError == 0;
  const int closeErrno = closeError ? closeError : errno;
  // With file_ cleared, discard only has to remove the temporary.
  file_ = nullptr;
  if (closed) faultAfter(FaultStep::Close, target_);
  if (!ok || !closed) {
    platformLog(LogLevel::Error, "fs: writing %s failed: %s", target_.c_str(),
                std::strerror(ok ? closeErrno : savedErrno));
    discard();
    return false;
  }
  e = faultBefore(FaultStep::Rename, target_);
  if (e || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    platformLog(LogLevel::Error, "fs: cannot replace %s: %s", target_.c_str(), std::strerror(e ? e : errno));
    discard();
    return false;
  }
  faultAfter(FaultStep::Rename, target_);
  // After the rename the temporary name no longer exists, so it is cleared and discard or the
  // destructor will not try to unlink it.
  temp_.clear();
  // A failed folder sync only warns, because the target has already been replaced.
  if (!syncFolderOf(target_)) {
    platformLog(LogLevel::Warning, "fs: cannot sync the folder of %s: %s", target_.c_str(), std::strerror(errno));
  }
  return true;
}

void AtomicFile::discard() {
  // Closes without checking for errors, since the data is being thrown away; the target is never
  // touched here.
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    // An injected Remove fault leaves the temporary on disk.
    if (faultBefore(FaultStep::Remove, temp_) == 0 && ::unlink(temp_.c_str()) == 0) faultAfter(FaultStep::Remove, temp_);
    temp_.clear();
  }
}

bool replaceFile(std::string_view devicePath, const void* data, size_t size) {
  AtomicFile file;
  // Any failed step stops the chain, and the destructor's discard removes the temporary.
  return file.begin(devicePath) && file.write(data, size) && file.commit();
}

bool replaceHostFile(const std::string& hostPath, const void* data, size_t size) {
  AtomicFile file;
  return file.beginHost(hostPath) && file.write(data, size) && file.commit();
}

bool removeHostFile(const std::string& hostPath) { return unlinkDurably(hostPath); }

namespace {

// "." + at most 180 characters of a name + ".<pid>.<counter>.<hex>.tmp":
// the writer's process id, or 0 when `entry` is not of that shape or does
// not start with "." + prefix.
int temporaryWriter(const std::string& entry, const std::string& prefix) {
  // The entry must start with "." followed directly by the prefix.
  if (entry.size() < 2 || entry[0] != '.' || entry.compare(1, prefix.size(), prefix) != 0) return 0;
  static const std::string kTail = ".tmp";
  if (entry.size() < kTail.size() || entry.compare(entry.size() - kTail.size(), kTail.size(), kTail) != 0) return 0;
  // Three dot-separated fields before ".tmp": pid (decimal), counter (decimal), ticks (hex).
  size_t end = entry.size() - kTail.size();
  std::string fields[3];
  // Fields are taken from the right, and each must be non-empty; for ".save.dat.412.3.abc.tmp"
  // they are "412", "3" and "abc".
  for (int i = 2; i >= 0; --i) {
    const size_t dot = entry.rfind('.', end - 1);
    if (dot == std::string::npos || dot == 0 || dot + 1 >= end) return 0;
    fields[i] = entry.substr(dot + 1, end - dot - 1);
    end = dot;
  }
  // What is left must still hold "." plus the prefix, so the fields cannot overlap it; in the
  // example, end is 9, which equals 1 + 8.
  if (end < 1 + prefix.size()) return 0;
  auto all = [](const std::string& s, const char* digits) { return s.find_first_not_of(digits) == std::string::npos; };
  // Lower-case hex only, matching the %llx of beginHost. A pid of at most nine digits keeps atoi
  // within int.
  if (!all(fields[0], "0123456789") || !all(fields[1], "0123456789") || !all(fields[2], "0123456789abcdef") ||
      fields[0].size() > 9)
    return 0;
  return std::atoi(fields[0].c_str());
}

bool processGone(int pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  // A process counts as gone only when /proc/<pid> is reported missing with ENOENT; a pid of 0 or
  // less never does.
  return pid > 0 && ::access(proc.c_str(), F_OK) != 0 && errno == ENOENT;
}

}  // namespace

int removeStaleTemporaries(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  if (!host) return 0;
  const size_t slash = host->rfind('/');
  const std::string folder = host->substr(0, slash);
  // Truncated to 180 bytes to match the name part that beginHost writes.
  const std::string prefix = host->substr(slash + 1).substr(0, 180);
  if (prefix.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    const int pid = temporaryWriter(entry, prefix);
    // This process's own temporaries are skipped, since they may belong to writes still in
    // progress.
    if (pid && pid != ::getpid() && processGone(pid)) stale.push_back(folder + "/" + entry);
  }
  ::closedir(dir);
  int removed = 0;
  // Entries are collected first and unlinked after closedir, so the folder is not changed while
  // readdir walks it.
  for (const std::string& path : stale)
    if (::unlink(path.c_str()) == 0) ++removed;
  if (removed) platformLog(LogLevel::Info, "fs: removed %d stale temporary file(s) beside %s", removed, host->c_str());
  return removed;
}

// ---- whole-file operations ----

bool exists(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  struct stat st;
  // stat follows symbolic links, but resolve has already refused any link among the existing
  // components.
  return host && ::stat(host->c_str(), &st) == 0;
}

bool isFolder(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  struct stat st;
  return host && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t fileSize(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  struct stat st;
  // -1 for a path that does not resolve, does not exist, or is not a regular file (a folder, for
  // example).
  if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return int64_t(st.st_size);
}

bool remove(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  // Removes a file or an empty folder, never the root itself; unlike removeFile, it does not sync
  // the folder.
  if (!host || *host == currentRoot()) return false;
  if (const int e = faultBefore(FaultStep::Remove, *host)) {
    errno = e;
    return false;
  }
  if (::remove(host->c_str()) != 0) return false;
  faultAfter(FaultStep::Remove, *host);
  return true;
}

bool removeFile(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  if (!host || *host == currentRoot()) return false;
  struct stat st;
  // lstat so that only a real folder is refused. A missing path falls through to unlinkDurably,
  // which answers true.
  if (::lstat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  return unlinkDurably(*host);
}

bool rename(std::string_view fromPath, std::string_view toPath) {
  const std::optional<std::string> from = resolveLogged(fromPath);
  const std::optional<std::string> to = resolveLogged(toPath);
  const std::string root = currentRoot();
  // Both paths are resolved first, and the root is refused on either side.
  if (!from || !to || *from == root || *to == root) return false;
  if (const int e = faultBefore(FaultStep::Rename, *to)) {
    errno = e;
    return false;
  }
  if (::rename(from->c_str(), to->c_str()) != 0) return false;
  faultAfter(FaultStep::Rename, *to);
  // Only the destination folder is synced, and its result is ignored because the rename has
  // already happened.
  syncFolderOf(*to);
  return true;
}

bool truncate(std::string_view devicePath, int64_t length) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  if (!host || length < 0) return false;
  if (const int e = faultBefore(FaultStep::Truncate, *host)) {
    errno = e;
    return false;
  }
  // The file is cut short or extended with zero bytes to exactly `length`.
  if (::truncate(host->c_str(), off_t(length)) != 0) return false;
  faultAfter(FaultStep::Truncate, *host);
  return true;
}

bool makeFolder(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  if (!host) return false;
  // Creates one level only. An existing folder counts as success; an existing file of that name
  // does not.
  if (::mkdir(host->c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolders(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  // Creates every missing level of the path.
  return host && makeHostFolders(*host);
}

std::optional<std::vector<std::string>> listFolder(std::string_view devicePath) {
  const std::optional<std::string> host = resolveLogged(devicePath);
  if (!host) return std::nullopt;
  DIR* dir = ::opendir(host->c_str());
  // A path that is not a folder, or cannot be opened, gives no list.
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  // Sorted in byte order, so the result does not depend on readdir order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform::fs
