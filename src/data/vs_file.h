// Value files: one sequential file of tagged values ("VSF") that a script writes and reads back
// in the same order; at most one is open, for writing or for reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_image.h"
#include "platform/termination_request.h"

namespace vsfile {

// The tag byte in front of each value.
enum ValueTag : uint8_t { kTagByte = 0, kTagInt = 1, kTagFloat = 2, kTagString = 3 };

class CVSFile {
 public:
  CVSFile() = default;
  // Closes, so that a file open for writing is written out; when the run is cut short
  // (platform::ScriptCutShort) the unfinished values are dropped instead, the old file kept, and
  // that is said as a failed save.
  virtual ~CVSFile();
  CVSFile(const CVSFile&) = delete;
  CVSFile& operator=(const CVSFile&) = delete;

  // Each open first closes (false when that close cannot write its file, which is then
  // dropped: the open after it starts clean). Nothing reaches the disk before Close. A path that is
  // absolute or holds ".." fails as a missing file would.
  bool OpenWrite(std::string_view path);
  // True also for an empty file, which then reads nothing; false for another tag or version.
  bool OpenRead(std::string_view path);
  // Writes a file open for writing as a whole. When that fails it answers false, the old file
  // stays, and the values are dropped all the same: the next open starts clean.
  bool Close();

  // False unless open for writing.
  bool WriteByte(int32_t value);  // the low 8 bits
  bool WriteInt(int32_t value);
  bool WriteFloat(float value);
  bool WriteString(std::string_view value);
  // False unless open for reading, at the end, or for another tag (whose byte is consumed all
  // the same); an incomplete payload leaves the output unchanged.
  bool ReadByte(int32_t& out);
  bool ReadInt(int32_t& out);
  bool ReadFloat(float& out);
  bool ReadString(std::string& out);

  bool IsWriting() const { return m_writing; }
  bool IsReading() const { return m_reading; }

 private:
  bool ReadTag(ValueTag expected);

  bool m_writing = false;
  // Held while writing: a termination request waits for the script to close the file.
  platform::ScriptSaveHold m_saveHold;
  bool m_reading = false;
  std::string m_path;
  std::unique_ptr<fileimage::CFileImageMaker> m_writeImage;
  std::vector<uint8_t> m_readBytes;
  std::unique_ptr<fileimage::CFileImageAnalyser> m_reader;  // over m_readBytes
};

// The value file object of the current run, or null.
CVSFile* GetVSFile();
// Deletes the run's object, writing a file open for writing (component teardown).
void DestroyVSFile();

}  // namespace vsfile

// Component-creation step: replaces the run's object (closing the old one) with a closed one.
bool CreateVSFile();
// The operations on the run's object; false without one.
bool VSFileOpenWrite(std::string_view path);
bool VSFileOpenRead(std::string_view path);
bool VSFileClose();
bool VSFileWriteByte(int32_t value);
bool VSFileWriteInt(int32_t value);
bool VSFileWriteFloat(float value);
bool VSFileWriteString(std::string_view value);
bool VSFileReadByte(int32_t& out);
bool VSFileReadInt(int32_t& out);
bool VSFileReadFloat(float& out);
bool VSFileReadString(std::string& out);
