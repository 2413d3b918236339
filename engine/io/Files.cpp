#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/io/Log.h"

namespace engine {
namespace {

using Fault = std::function<FileError(const std::string&)>;

struct FilesState {
  std::mutex mutex;
  std::string dataPath;  // empty until set or first asked for
  std::shared_ptr<const Fault> fault;
};

FilesState& State() {
  static FilesState s;
  return s;
}

FileError ErrorKind(int err) {
  switch (err) {
    case ENOENT:
      return FileError::NotFound;
    case ENOSPC:
    case EDQUOT:
      return FileError::DiskFull;
    default:
      return FileError::Other;
  }
}

std::string Reason(int err) { return std::generic_category().message(err); }

FileResult Fail(std::string_view operation, const std::string& path, int err) {
  return {ErrorKind(err), Format("{0} {1}: {2}", operation, path, Reason(err))};
}

FileResult CheckFault(std::string_view operation, const std::string& path) {
  std::shared_ptr<const Fault> fault;
  {
    std::lock_guard lock(State().mutex);
    fault = State().fault;
  }
  // Called outside the lock so a fault may itself use Files.
  FileError e = fault ? (*fault)(path) : FileError::None;
  if (e == FileError::None) return {};
  return {e, Format("{0} {1}: {2} (injected)", operation, path, ToString(e))};
}

std::string DefaultDataPath(bool& fellBack) {
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return Files::Combine(xdg, "mirthvale");
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return Files::Combine(home, ".local/share/mirthvale");
  fellBack = true;
  return "mirthvale-data";
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes without consulting the fault seam; the caller has already asked it.
FileResult WriteFile(const std::string& path, std::string_view text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail("open", path, errno);
  int err = 0;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;  // a zero-byte write of a non-empty buffer would otherwise spin
      break;
    }
    done += static_cast<size_t>(n);
  }
  const char* step = "write";
  if (err == 0) {
    while (::fsync(fd) != 0) {
      if (errno != EINTR) {
        err = errno;
        step = "fsync";
        break;
      }
    }
  }
  // Linux releases the descriptor even when close fails, so it is never retried; its error still counts
  // (network file systems report a failed flush there).
  if (::close(fd) != 0 && err == 0 && errno != EINTR) {
    err = errno;
    step = "close";
  }
  return err == 0 ? FileResult{} : Fail(step, path, err);
}

// Makes `backup` a second name for the current `destination` without ever removing `destination`: a hard
// link under a temporary name, renamed over the old backup. File systems without hard links get a copy.
FileResult KeepBackup(const std::string& destination, const std::string& backup) {
  const std::string temp = backup + ".replacing";
  int linked = ::link(destination.c_str(), temp.c_str());
  if (linked != 0 && errno == EEXIST) {
    // A crash's leftover: only then is there anything to remove first.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return Fail("unlink", temp, errno);
    linked = ::link(destination.c_str(), temp.c_str());
  }
  if (linked != 0) {
    int err = errno;
    if (err != EPERM && err != EXDEV && err != EOPNOTSUPP && err != EMLINK) return Fail("link", temp, err);
    std::optional<std::string> old = Files::ReadAllText(destination);
    if (!old) return {FileError::Other, Format("copy {0}: cannot read it", destination)};
    if (FileResult r = WriteFile(temp, *old); !r.Ok()) {
      ::unlink(temp.c_str());
      return r;
    }
  }
  if (::rename(temp.c_str(), backup.c_str()) != 0) {
    FileResult r = Fail("rename", temp, errno);
    ::unlink(temp.c_str());
    return r;
  }
  return {};
}

}  // namespace

const char* ToString(FileError error) {
  switch (error) {
    case FileError::None:
      return "None";
    case FileError::NotFound:
      return "NotFound";
    case FileError::DiskFull:
      return "DiskFull";
    case FileError::Other:
      return "Other";
  }
  return "?";
}

void Files::SetDataPath(std::string dir) {
  std::lock_guard lock(State().mutex);
  State().dataPath = std::move(dir);
}

const std::string& Files::DataPath() {
  bool fellBack = false;
  {
    std::lock_guard lock(State().mutex);
    if (State().dataPath.empty()) State().dataPath = DefaultDataPath(fellBack);
  }
  if (fellBack)
    Log::Warning("Files: neither XDG_DATA_HOME nor HOME is set; keeping data in ./mirthvale-data");
  return State().dataPath;
}

std::optional<std::string> Files::ReadAllText(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) Log::WarningFormat("Files: cannot read {0}: {1}", path, Reason(errno));
    return std::nullopt;
  }
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Log::WarningFormat("Files: cannot read {0}: {1}", path, Reason(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

FileResult Files::WriteAllText(const std::string& path, std::string_view text) {
  if (FileResult r = CheckFault("write", path); !r.Ok()) return r;
  return WriteFile(path, text);
}

FileResult Files::Replace(const std::string& source, const std::string& destination,
                          const std::string& backup, FolderSync sync) {
  if (FileResult r = CheckFault("replace", destination); !r.Ok()) return r;
  // A missing source must fail before the backup moves: rotating it for a replace that cannot happen would
  // throw the older backup away.
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return Fail("replace from", source, errno);
  bool hadDestination = ::lstat(destination.c_str(), &st) == 0;
  if (!hadDestination && errno != ENOENT) return Fail("replace", destination, errno);

  if (hadDestination && !backup.empty()) {
    if (FileResult r = KeepBackup(destination, backup); !r.Ok()) return r;
  }
  if (::rename(source.c_str(), destination.c_str()) != 0) return Fail("rename", source, errno);

  // The renames are atomic but only durable once their folders are synced.
  if (sync == FolderSync::Later) return {};
  const std::string folder = ParentOf(destination);
  if (FileResult r = FsyncDirectory(folder); !r.Ok()) return r;
  if (hadDestination && !backup.empty() && ParentOf(backup) != folder)
    return FsyncDirectory(ParentOf(backup));
  return {};
}

FileResult Files::Delete(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return Fail("delete", path, errno);
  return {};
}

bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> Files::List(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (errno != ENOENT) Log::WarningFormat("Files: cannot list {0}: {1}", folder, Reason(errno));
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      // Some file systems do not fill in the type; a link counts as what it points to.
      struct stat st {};
      regular = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

std::optional<double> Files::LastWriteTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

FileResult Files::FsyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail("open folder", dir, errno);
  int err = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a folder and say EINVAL: there is nothing more we could do.
    if (errno != EINVAL) err = errno;
    break;
  }
  ::close(fd);
  return err == 0 ? FileResult{} : Fail("fsync folder", dir, err);
}

FileResult Files::EnsureDirectory(const std::string& dir) {
  if (dir.empty()) return {FileError::Other, "create folder: empty path"};
  // Each parent in turn; one that exists already answers EEXIST, whatever it is, and is checked at the end.
  for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    const std::string prefix = dir.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return Fail("create folder", prefix, errno);
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return Fail("create folder", dir, errno);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return Fail("create folder", dir, errno);
  if (!S_ISDIR(st.st_mode)) return Fail("create folder", dir, ENOTDIR);
  return {};
}

std::string Files::Combine(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  if (b.front() == '/') return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

void Files::SetWriteFault(std::function<FileError(const std::string& path)> fault) {
  auto shared = fault ? std::make_shared<const Fault>(std::move(fault)) : nullptr;
  std::lock_guard lock(State().mutex);
  State().fault = std::move(shared);
}

}  // namespace engine
