// Whole-file load and save, existence tests, folder creation, and the one atomic write that
// every save of the runtime uses, whole or fed in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IMemory;

namespace platform {

// Writes the whole file so that a crash never leaves it half-written: the bytes go to a new
// temporary file in the same folder, which is flushed to disk and renamed over the target (the
// folder is then flushed too). The path is a game path resolved like every other; a target that
// does not exist yet gets the exact name given. False (and the target untouched, the temporary
// file removed) on any failure.
bool WriteFileAtomic(std::string_view path, const void* data, size_t size);

struct AtomicWriteOptions {
  int mode = -1;  // the new file's permission bits, when not negative; else 0666 less the umask
  int error = 0;  // after a failure, the errno of the step that failed
};
// As above, with the options.
bool WriteFileAtomic(std::string_view path, const void* data, size_t size,
                     AtomicWriteOptions& options);

// The atomic write fed in pieces, for a file written over several calls: the pieces go to the
// temporary file beside the target, and Commit flushes it and renames it over the target only
// when every step succeeded. Abandon, or the destructor, removes the temporary file: the target
// stays as it was until a Commit succeeds.
class CAtomicFileWriter {
 public:
  CAtomicFileWriter() = default;
  ~CAtomicFileWriter() { Abandon(); }
  CAtomicFileWriter(const CAtomicFileWriter&) = delete;
  CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

  // Makes the temporary file for the target (a game path, resolved as WriteFileAtomic resolves
  // it), abandoning a write in progress. False when it cannot be made.
  bool Open(std::string_view path);
  // Appends the bytes. False when nothing is open, or this or an earlier piece failed: the write
  // can then no longer be committed.
  bool Write(const void* data, size_t size);
  // Ends the write: flushed, given the permission bits `mode` when not negative, and renamed
  // over the target. False, the target untouched and the temporary file removed, when this or
  // any earlier step failed (or nothing was open).
  bool Commit(int mode = -1);
  // Ends the write without touching the target.
  void Abandon();
  bool IsOpen() const { return m_fd >= 0; }
  // The errno of the first step that failed since Open; 0 while none has.
  int Error() const { return m_error; }

 private:
  bool Fail(int error);

  int m_fd = -1;
  int m_error = 0;
  std::string m_host;    // the target
  std::string m_folder;  // its folder with the trailing slash, or empty
  std::string m_name;
  std::string m_temp;
};

// Removes the temporary files the atomic write left in the folder (a game path; not its
// subfolders) when the process that made them is gone, as after a kill. Files of running
// processes and every other name are left alone. Answers how many were removed.
int RemoveStaleTemporaries(std::string_view folder);

}  // namespace platform

namespace filesystem {

// Files of this size or more are refused by the loaders below: buffers are sized in int.
inline constexpr int64_t kMaxLoadSize = INT32_MAX;

// Reads the whole file into the vector. False leaves the vector untouched when the file cannot
// be opened or is too big; a failed read may leave it resized.
bool LoadFileToVector(std::string_view path, std::vector<uint8_t>& out);
// The whole file in a new buffer holding one reference (the caller's); null on failure.
IMemory* LoadFileToMemory(std::string_view path);
// Whole-file saves; both go through platform::WriteFileAtomic. After a failure, `error` (when
// given) holds the errno of the step that failed.
bool SaveBufferToFile(std::string_view path, const void* buffer, int64_t size,
                      int* error = nullptr);
bool SaveVectorToFile(std::string_view path, const std::vector<uint8_t>& bytes,
                      int* error = nullptr);
// The file's size; 0 when it cannot be opened.
int64_t GetFileSizeOf(std::string_view path);
// The path names something that is not a folder.
bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);
// Removes a file (not a folder); false when it cannot be removed.
bool DeleteFile(std::string_view path);
// Renames a file (not a folder) to a new game path in the same file system, replacing a file
// already there; the new name is created exactly as given when nothing matches it.
bool RenameFile(std::string_view from, std::string_view to);
// Creates the folder and every missing parent. A trailing separator is ignored.
bool CreateFolderTree(std::string_view path);

}  // namespace filesystem
