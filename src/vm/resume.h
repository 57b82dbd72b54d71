// Resume snapshots: the whole running state of the VM (instruction pointer, value stack, frame
// stacks and every heap page) as one image, stored through the resume store, and the comment
// texts kept at the head of a snapshot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halm3vm {

class CDorvyVM;
class CPage;
class CResumeManager;
class CImageReader;

struct ResumeFormat {
  static constexpr char kTag[4] = {'R', 'S', 'M', 0};
  static constexpr int32_t kVersion = 9;
  // The most entries of a frame stack.
  static constexpr int32_t kMaxFrames = 256;
};

/*
 * Code positions are stored as function name, offset in the function and the function's check
 * value, and function numbers by name, so a snapshot survives a rebuilt program as long as the
 * functions its frames are in did not change.
 *
 * A load reads and checks the whole image into a staging copy first (every count and size
 * against the bytes left, slot types against the memory, every page number of the frame stacks,
 * the global page and page cells against the table) and replaces the VM's state only when all of
 * it is sound: a failed load leaves the VM as it was.
 */
class CResume {
 public:
  bool Write(std::string_view folder, std::string_view name, CDorvyVM& vm, std::string_view key,
             CResumeManager& manager);
  bool Read(std::string_view folder, std::string_view name, CDorvyVM& vm, std::string_view key,
            CResumeManager& manager);

  // The image of the VM's state with these comments; false after "ＩＰ変換に失敗しました".
  static bool BuildImage(CDorvyVM& vm, std::string_view key,
                         const std::vector<std::string>& comments, std::vector<uint8_t>& out);
  // Replaces the VM's state by an unpacked image.
  bool ReadImage(const uint8_t* bytes, int64_t size, CDorvyVM& vm, std::string_view key);

  // After a failed Read: whether a function's check value differed, that function and the text.
  bool CrcMismatch() const { return m_crcMismatch; }
  const std::string& MismatchFunction() const { return m_mismatchFunction; }
  const std::string& ErrorText() const { return m_errorText; }

 private:
  struct Staged;

  bool ReadIp(CImageReader& reader, int32_t version, CDorvyVM& vm, bool returnAddress,
              int32_t& out);
  bool ReadStack(CImageReader& reader, std::vector<int32_t>& out);
  bool ReadPage(CImageReader& reader, int32_t version, CDorvyVM& vm, std::unique_ptr<CPage>& out);
  bool Remap(Staged& staged, const std::vector<std::string>& names, CDorvyVM& vm);
  static bool CheckNumbers(const Staged& staged);

  bool m_crcMismatch = false;
  std::string m_mismatchFunction;
  std::string m_errorText;
};

// The comments of a snapshot: its tag, a version above 6 and the key must match.
bool ReadResumeComments(std::string_view folder, std::string_view name, std::string_view key,
                        CResumeManager& manager, std::vector<std::string>& out);
// Replaces the comments of a snapshot, keeping its body (none when there is no such snapshot).
bool WriteResumeComments(std::string_view folder, std::string_view name, std::string_view key,
                         const std::vector<std::string>& comments, CResumeManager& manager);

}  // namespace halm3vm
