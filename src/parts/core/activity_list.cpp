// CActivityDataList: a scene's activities by name, made empty, from define-data text or from
// ".pact" files in either form, saved as text, and named in the scene image.
#include <cstring>
#include <memory>

#include "parts/core/activity.h"
#include "parts/core/gui_scene.h"
#include "platform/codepage.h"
#include "platform/compression.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"
#include "platform/within_memory.h"

namespace partsengine {

namespace {

// Shorter files are neither form.
constexpr size_t kMinFileSize = 6;
// zlib cannot expand data by more than about 1032 to 1; a stated length beyond that, or beyond
// any activity, cannot be honest and is refused before anything is reserved.
constexpr uint64_t kMaxInflateRatio = 1032;

// A failed read deletes the parts it made: no activity names them, so nothing else could.
bool Discard(CActivityData& activity, CGUIComponentList* parts) {
  std::vector<int32_t> tags;
  activity.ReleaseParts(parts, tags);
  return false;
}

// What a line about a read names: "<what><name>】：" heads it; `noMemory` is the whole line of a
// read out of memory, "%s" standing for the name, for when no memory is left to format it.
struct Source {
  const char* what;
  const char* noMemory;
  const std::string& name;
};
constexpr char kTextNoMemory[] = "アクティビティ【%s】：読み込むメモリが足りません。";
constexpr char kFileNoMemory[] = "アクティビティファイル【%s】：読み込むメモリが足りません。";

/* Runs a read of the activity; when it runs out of memory or meets a tree too deep, says so in
 * one line naming the source (a file name, or the activity of a text) and the reason. The parts
 * of a failed read are deleted, which gives back what the read had taken. */
template <class Read>
bool ReadTelling(CActivityData& activity, CGUIComponentList* parts, const Source& source,
                 Read read) {
  bool outOfMemory = false;
  if (platform::WithinMemory(read, [&] { outOfMemory = true; })) return true;
  Discard(activity, parts);
  const auto tell = [&](const std::string& reason) {
    DebugPrintLine("%s%s%s%s", platform::Sys(source.what), source.name.c_str(),
                   platform::Sys("】："), reason.c_str());
  };
  if (outOfMemory) {
    platform::SayEvenWithoutMemory(source.noMemory, source.name,
                                   [&] { tell(platform::Sys("読み込むメモリが足りません。")); });
    return false;
  }
  std::string reason;
  if (activity.GetRefusal() == CActivityData::Refusal::kTooDeep)
    reason = FormatString(platform::Sys("パーツの階層が深すぎます（%d 階層まで）。"),
                          int(CActivityData::kMaxDepth));
  else if (activity.GetRefusal() == CActivityData::Refusal::kTooManyParts)
    reason = FormatString(platform::Sys("パーツが多すぎます（%d 個まで）。"),
                          int(CActivityData::kMaxParts));
  if (!reason.empty()) tell(reason);
  return false;
}

bool IsPacked(const std::vector<uint8_t>& file) { return file[4] == 0x78 && file[5] == 0x9C; }

// The stream inflates into a zero-filled buffer of the stated length and must end within it.
bool Unpack(const std::vector<uint8_t>& file, std::vector<uint8_t>& image) {
  uint32_t length = 0;
  std::memcpy(&length, file.data(), 4);  // little-endian hosts only, as every image reader
  const uint64_t streamSize = file.size() - 4;
  if (length > kMaxInflateRatio * streamSize || int64_t(length) > CActivityEngine::kMaxFileSize ||
      length < 4)
    return false;
  std::unique_ptr<IDecompressor, void (*)(IDecompressor*)> inflater(CreateZlibDecompressor(),
                                                                    [](IDecompressor* d) {
                                                                      if (d) d->Release();
                                                                    });
  if (!inflater) return false;
  image.assign(length, 0);
  return inflater->Decompress(image.data(), image.size(), file.data() + 4, streamSize);
}

}  // namespace

CActivityData* CActivityDataList::Find(const std::string& name) {
  auto it = m_list.find(name);
  return it == m_list.end() ? nullptr : &it->second;
}

bool CActivityDataList::Create(const std::string& name) {
  return !Exists(name) && m_list.emplace(name, CActivityData()).second;
}

bool CActivityDataList::Remove(const std::string& name, CGUIScene& scene,
                               std::vector<int32_t>& tags) {
  auto it = m_list.find(name);
  if (it == m_list.end()) return false;
  it->second.ReleaseParts(&scene.GetStack().GetList(), tags);
  m_list.erase(it);
  m_toldFull.erase(name);
  return true;
}

bool CActivityDataList::AddParts(const std::string& name, const std::string& partName,
                                 int32_t number) {
  CActivityData* activity = Find(name);
  if (!activity) return false;
  if (!activity->IsFull()) {
    m_toldFull.erase(name);
    return activity->Add(partName, number);
  }
  if (m_toldFull.insert(name).second)
    DebugPrintLine("%s%s%s%s", platform::Sys("アクティビティ【"), name.c_str(),
                   platform::Sys("】："),
                   FormatString(platform::Sys("パーツが多すぎます（%d 個まで）。"),
                                int(CActivityData::kMaxParts))
                       .c_str());
  return false;
}

bool CActivityDataList::LoadText(const std::string& name, const std::string& text,
                                 CGUIScene& scene) {
  if (Exists(name)) return false;
  CGUIComponentList* parts = &scene.GetStack().GetList();
  CActivityData activity;
  return ReadTelling(activity, parts, Source{"アクティビティ【", kTextNoMemory, name}, [&] {
    if (!activity.LoadFromImage(text.data(), text.size(), parts)) return false;
    m_list.emplace(name, std::move(activity));
    return true;
  });
}

bool CActivityDataList::LoadFile(const std::string& name, const std::string& fileName,
                                 CGUIScene& scene) {
  if (Exists(name) || !m_engine) return false;
  CGUIComponentList* parts = &scene.GetStack().GetList();
  CActivityData activity;
  return ReadTelling(
      activity, parts, Source{"アクティビティファイル【", kFileNoMemory, fileName}, [&] {
        std::vector<uint8_t> file;
        if (!m_engine->ReadFile(fileName, file) || file.size() < kMinFileSize) return false;
        if (IsPacked(file)) {
          std::vector<uint8_t> image;
          if (!Unpack(file, image)) return false;
          std::vector<uint8_t>().swap(file);  // the packed form is not needed while parts are made
          fileimage::CFileImageAnalyser in(image.data(), image.size());
          int32_t version = 0;
          if (!in.ReadInt(version) || !activity.ReadBinary(version, in, parts)) return false;
        } else if (!activity.LoadFromImage(file.data(), file.size(), parts, fileName)) {
          return false;
        }
        m_list.emplace(name, std::move(activity));
        return true;
      });
}

bool CActivityDataList::Save(const std::string& name, const std::string& fileName,
                             CGUIScene& scene) {
  const CActivityData* activity = Find(name);
  std::string text;
  if (!activity || !m_engine || !activity->WriteText(text, &scene.GetStack().GetList()))
    return false;
  return m_engine->WriteFile(fileName, text);
}

bool CActivityDataList::WriteNames(fileimage::CFileImageMaker& out) const {
  out.WriteUInt(uint32_t(m_list.size()));
  for (const auto& [name, activity] : m_list) out.WriteString(name);
  return true;
}

bool CActivityDataList::ReadNames(fileimage::CFileImageAnalyser& in) {
  uint32_t count = 0;
  if (!in.ReadUInt(count)) return false;
  if (count & 0x80000000u) return true;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    if (!in.ReadString(name)) return false;
    m_list.insert_or_assign(name, CActivityData());
  }
  return true;
}

}  // namespace partsengine
