// Light parameter sets: the 41 values the renderer reads by index, with their defaults, and the
// 172-byte "LITP" block they are stored in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_image.h"
#include "platform/thread.h"

namespace murlengine {

/* LITP block (a light parameter file, and the light part of the scene and instance state
   images, where the next field follows directly), little-endian:

     offset  size  field
          0     4  the bytes "LITP", no terminator
          4     4  int32 version, 0
          8   164  the 41 values as float32, index 0 first
*/
inline constexpr int32_t kLightParamCount = 41;
inline constexpr char kLightParamTag[] = "LITP";
inline constexpr int32_t kLightParamVersion = 0;
inline constexpr size_t kLightParamBlockBytes = 8 + 4 * kLightParamCount;

// Made with count 1 and the defaults; Release deletes it at 0. The count alone is locked: the
// values are read and written on the main thread.
class CLightParamList {
 public:
  CLightParamList();

  int AddRef() { return m_counter.IncrementRef(); }
  // Answers the new count; the set is deleted at 0.
  int Release();

  void SetDefaults();
  // False when the two sets differ in length.
  bool CopyFrom(const CLightParamList& other);
  // Appends a LITP block; false, after the header, when the set does not hold 41 values.
  bool Write(fileimage::CFileImageMaker& out) const;
  // Reads a LITP block over the defaults. A wrong tag or version or a missing byte answers false;
  // values read before the failure stay, the rest keep their defaults.
  bool Read(fileimage::CFileImageAnalyser& in);

  // The value at an index; 0 outside the set.
  float GetValue(int32_t index) const;
  // False outside the set.
  bool SetValue(int32_t index, float value);
  const std::vector<float>& GetValues() const { return *m_values; }
  // The values for a render parameter block, which keeps them alive while it holds them. Every
  // change to the set is made in place, so a holder sees it without taking the set again.
  std::shared_ptr<const std::vector<float>> GetSharedValues() const { return m_values; }

 private:
  virtual ~CLightParamList() = default;

  thread::CRefCounter m_counter;
  std::shared_ptr<std::vector<float>> m_values;  // always 41 long
};

}  // namespace murlengine
