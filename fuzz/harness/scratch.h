// What the harnesses share: a private scratch folder removed at exit, file writes into it, and a
// message-box service that answers at once while one input runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace omrfuzz {

// The scratch folder of this process (a host path without a trailing separator), made on first
// use and removed with its contents at exit.
const std::string& ScratchFolder();
// ScratchFolder() + "/" + name.
std::string ScratchPath(std::string_view name);
// Writes the bytes as the file; false when it cannot be written.
bool WriteScratchFile(std::string_view name, const uint8_t* data, size_t size);
// Removes the file; a missing one is no error.
void RemoveScratchFile(std::string_view name);

// Makes the scratch folder the current folder for the life of the object, so that the stores,
// which refuse absolute file names, read and write it by relative names as in a run.
class ScratchBase {
 public:
  ScratchBase();
  ~ScratchBase();
  ScratchBase(const ScratchBase&) = delete;
  ScratchBase& operator=(const ScratchBase&) = delete;

 private:
  std::string m_previous;
};

// The process base folder (the game's root, which game paths resolve against) is the scratch
// folder for the life of the object.
class ScratchBaseFolder {
 public:
  ScratchBaseFolder();
  ~ScratchBaseFolder();
  ScratchBaseFolder(const ScratchBaseFolder&) = delete;
  ScratchBaseFolder& operator=(const ScratchBaseFolder&) = delete;

 private:
  std::string m_previous;
};

// A relative path without a ".." component or a drive: a file a call writes by it stays inside
// the scratch folder.
bool StaysInScratch(const char* path);

// Installs a service that gives each box its default answer and shows nothing, for the life of
// the object; the previous service comes back afterwards.
class QuietBoxes : public platform::MessageBoxService {
 public:
  QuietBoxes();
  ~QuietBoxes() override;
  QuietBoxes(const QuietBoxes&) = delete;
  QuietBoxes& operator=(const QuietBoxes&) = delete;
  int Show(const platform::MessageBoxRequest& request) override;

 private:
  platform::MessageBoxService* m_previous;
};

// The zlib stream of the bytes (level 1), as the packed formats hold it; empty when no
// compressor can be had.
std::vector<uint8_t> Pack(const uint8_t* data, size_t size);

// Splits a text input at NUL bytes into at most kMaxTextFiles parts; the last part keeps any
// further NULs.
std::vector<std::string_view> SplitTextFiles(const uint8_t* data, size_t size);

}  // namespace omrfuzz
