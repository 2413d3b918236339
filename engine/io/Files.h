// The persistent data folder and the file operations the stores build on: whole-file reads and fsynced
// writes, a crash-safe replace that keeps a backup, listing, and a seam that lets tests fail chosen writes.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FileError { None, NotFound, DiskFull, Other };

// What a file operation did; `message` names the operation, the path and the system's reason.
struct FileResult {
  FileError error = FileError::None;
  std::string message;

  bool Ok() const { return error == FileError::None; }
};

const char* ToString(FileError error);

class Files {
 public:
  // --- The data folder ---
  // Empty returns to the default: $XDG_DATA_HOME/mirthvale when that variable holds an absolute path,
  // else ~/.local/share/mirthvale. Main thread, before or between worlds; the reference DataPath returns
  // stays valid until the next SetDataPath. Nothing is created here: writers call EnsureDirectory.
  static void SetDataPath(std::string dir);
  static const std::string& DataPath();

  // --- Whole files ---
  // The bytes as stored; none when the file cannot be read (a missing file is quiet, other errors log).
  static std::optional<std::string> ReadAllText(const std::string& path);
  // Creates or truncates `path`, writes all of `text` and fsyncs it. On failure the file may hold part of
  // the text: write to a temporary name and Replace to keep the old contents safe.
  static FileResult WriteAllText(const std::string& path, std::string_view text);
  // Moves `source` over `destination`. When `destination` exists and `backup` is not empty, the replaced
  // file becomes `backup` (a stale backup is overwritten). At every instant a complete destination exists
  // if one existed before. When `destination` does not exist, an existing backup is left alone. On failure
  // `destination` and `source` are as they were (the backup may already hold the old copy), except when only
  // the closing folder sync fails: then the file was replaced, perhaps not durably. FolderSync::Later leaves
  // that sync to the caller, who replaces a batch of files in one folder and syncs it once (FsyncDirectory).
  enum class FolderSync { Now, Later };
  static FileResult Replace(const std::string& source, const std::string& destination,
                            const std::string& backup, FolderSync sync = FolderSync::Now);
  static FileResult Delete(const std::string& path);

  // --- Queries ---
  static bool Exists(const std::string& path);  // a file, folder or anything else at `path`
  // Names (not paths) of the regular files in `folder`, in the file system's order, which is no order at
  // all: sort when it matters. A missing folder lists nothing.
  static std::vector<std::string> List(const std::string& folder);
  static std::optional<double> LastWriteTime(const std::string& path);  // seconds since the epoch

  // --- Folders and paths ---
  static FileResult FsyncDirectory(const std::string& dir);
  static FileResult EnsureDirectory(const std::string& dir);  // with its parents; new folders are private
  // `b` under `a` with one separator; an absolute `b` stands alone, an empty side yields the other.
  static std::string Combine(const std::string& a, const std::string& b);

  // --- Test seam ---
  // Asked before every WriteAllText (with its path) and Replace (with its destination); a non-None answer
  // fails that operation with that error before the disk is touched. nullptr removes it. Any thread.
  static void SetWriteFault(std::function<FileError(const std::string& path)> fault);
};

}  // namespace engine
