// Activities: the loader held by the engine (CActivityEngine), a scene's list of running
// activities (CActivityDataList) and one intent record of an activity part (CIntentData).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

class CIntentData;

// One activity: its name, its parts (number, EX entry, intent) and the readers of its file.
class CActivityData {
 public:
  CActivityData();
  ~CActivityData();

  const std::string& GetName() const { return m_name; }
  bool HasName(const std::string& name) const { return m_name == name; }
  bool HasNumber(int32_t number) const;
  int32_t GetNumber(const std::string& entry) const;
  bool HasIntent(int32_t number) const;
  const std::vector<std::string>* GetIntentTargets(int32_t number) const;
  bool LoadFromImage(int32_t version, fileimage::CFileImageAnalyser& in);
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  bool WriteText(std::string& text) const;
  void CollectChildParts(std::vector<int32_t>& numbers) const;
  void ReleaseParts();
  bool IsClosed() const;
  void RemoveClosed();

 private:
  std::string m_name;
  std::vector<int32_t> m_numbers;
};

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
