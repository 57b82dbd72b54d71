// Activities: the loader held by the engine (CActivityEngine), a scene's list of running
// activities (CActivityDataList) and one intent record of an activity part (CIntentData).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

class CActivityData;

class CIntentData {
 public:
  // Keys K + ".遷移先" (text array) and K + ".遷移方法" (int).
  bool ReadEX(IEXReader* reader, const std::string& key);
  // u32 count, that many NUL-terminated texts, i32 method.
  bool ReadBinary(fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  bool HasContent() const { return !m_targets.empty() || m_method != 0; }

  std::vector<std::string> m_targets;
  int32_t m_method = 0;
};

class CActivityEngine {
 public:
  CActivityEngine() = default;
  ~CActivityEngine();
  // Binds the archive factory and folders; false on failure.
  bool Start();
};

class CActivityDataList {
 public:
  explicit CActivityDataList(CActivityEngine* engine);
  ~CActivityDataList();
  CActivityData* Find(const std::string& name) const;
  // Deletes the activity's parts, collecting their tags (-1 for a number without parts).
  bool End(const std::string& name, std::vector<int32_t>& tags);

 private:
  CActivityEngine* m_engine;
  std::vector<CActivityData*> m_list;
};

}  // namespace partsengine
