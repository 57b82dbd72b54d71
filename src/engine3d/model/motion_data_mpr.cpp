// The material keys of a motion's MPR property text.
#include <algorithm>
#include <cstring>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/prp_data.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

bool IsFrame(const CPRPValue& v) { return v.kind == PRPInteger; }

// frame, then count numbers: exactly that many values of those kinds.
bool FrameAndNumbers(const CPRPDefine& define, size_t count, int32_t& frame, float* numbers) {
  if (define.values.size() != count + 1 || !IsFrame(define.values[0])) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!define.values[i + 1].IsNumber()) return false;
    numbers[i] = define.values[i + 1].AsFloat();
  }
  frame = define.values[0].Integer();
  return true;
}

// The colour keys hold (r, g, b, 0).
template <class Key>
bool ReadColour(const CPRPDefine& define, Key& key) {
  int32_t frame;
  float c[3];
  if (!FrameAndNumbers(define, 3, frame, c)) return false;
  key = Key(frame, kKeyLinear, decltype(Key::value)(c[0], c[1], c[2], 0.0f));
  return true;
}

bool ReadKey(const CPRPDefine& define, CFrameMulColorKey& key) { return ReadColour(define, key); }
bool ReadKey(const CPRPDefine& define, CFrameAddColorKey& key) { return ReadColour(define, key); }

bool ReadKey(const CPRPDefine& define, CFrameMulAlphaKey& key) {
  int32_t frame;
  float alpha;
  if (!FrameAndNumbers(define, 1, frame, &alpha)) return false;
  key = CFrameMulAlphaKey(frame, kKeyLinear, CFrameMulAlpha(alpha));
  return true;
}

bool ReadKey(const CPRPDefine& define, CFrameIndexKey& key) {
  if (define.values.size() != 2 || !IsFrame(define.values[0]) || !IsFrame(define.values[1]))
    return false;
  key =
      CFrameIndexKey(define.values[0].Integer(), kKeyHold, CFrameIndex(define.values[1].Integer()));
  return true;
}

template <class Key>
bool Append(const CPRPDefine& define, std::vector<Key>& keys) {
  Key key;
  if (!ReadKey(define, key)) return false;
  keys.push_back(key);
  return true;
}

// A mesh's list is made when its first key applies.
template <class Key>
bool Append(const CPRPDefine& define, CMeshKeyMap<Key>& map, const std::string& mesh) {
  Key key;
  if (!ReadKey(define, key)) return false;
  map[mesh].push_back(key);
  return true;
}

template <class Key>
void SortByFrame(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.frame < b.frame; });
}

template <class Key>
void SortByFrame(CMeshKeyMap<Key>& map) {
  for (auto& entry : map) SortByFrame(entry.second);
}

}  // namespace

/* Every define is applied in text order; the mesh keys go to the mesh the last "Mesh" define
   named (the empty name before any). The first define that does not apply ends the parse: a
   wrong value silently, an unknown identifier with a message. */
bool CMotionData::ParseMPR(const void* text, size_t length) {
  CPRPData prp;
  if (!prp.Parse(text, length))
    return ReportError("%s", platform::Sys("MPRデータの解析に失敗しました"));
  std::string mesh;
  for (const CPRPDefine& define : prp.GetDefines()) {
    const std::string_view id = define.identifier;
    bool applied;
    if (id == "ObjectMulDiffuse") {
      applied = Append(define, m_objectMulDiffuse);
    } else if (id == "ObjectAddAmbient") {
      applied = Append(define, m_objectAddAmbient);
    } else if (id == "ObjectMulAlpha") {
      applied = Append(define, m_objectMulAlpha);
    } else if (id == "Mesh") {
      applied = define.values.size() == 1 && define.values[0].kind == PRPString;
      if (applied) mesh = define.Text(0);
    } else if (id == "MeshMulDiffuse") {
      applied = Append(define, m_meshMulDiffuse, mesh);
    } else if (id == "MeshAddAmbient") {
      applied = Append(define, m_meshAddAmbient, mesh);
    } else if (id == "MeshMulAlpha") {
      applied = Append(define, m_meshMulAlpha, mesh);
    } else if (id == "MeshTextureAnime") {
      applied = Append(define, m_meshTextureAnime, mesh);
    } else {
      return ReportError(platform::Sys("MPRデータに解析できない定義名【 %s 】が現れました"),
                         std::string(id).c_str());
    }
    if (!applied) return false;
  }
  SortKeys();
  return true;
}

void CMotionData::SortKeys() {
  SortByFrame(m_objectMulDiffuse);
  SortByFrame(m_objectAddAmbient);
  SortByFrame(m_objectMulAlpha);
  SortByFrame(m_meshMulDiffuse);
  SortByFrame(m_meshAddAmbient);
  SortByFrame(m_meshMulAlpha);
  SortByFrame(m_meshTextureAnime);
}

}  // namespace murlengine
