// CActivityData: the queries, the release of the parts and the binary activity image.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "parts/core/activity.h"
#include "parts/core/activity_records.h"
#include "parts/core/control_view.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/name_hash.h"

namespace partsengine {

using fileimage::CFileImageAnalyser;
using platform::Sys;

namespace {

constexpr int32_t kRadioButtonBoxType = 9;
// Both the number of optional names read for each part and the number of cases in SetLink; a
// different value would shift the rest of the image.
constexpr size_t kLinkKinds = 6;

using NameLists = std::map<std::string, std::vector<std::string>>;
using NameLinks = std::map<std::string, std::string>;

// The setters of the six link kinds, in the order of the image.
void SetLink(CGUIComponent& component, size_t kind, int32_t target) {
  // The case numbers are the positions of the names in the image, so their order is part of the
  // format. The default case takes the last kind, 5.
  switch (kind) {
    case 0:
      component.SetAlphaClipper(target);
      break;
    case 1:
      component.SetOnCursorShowLink(target);
      break;
    case 2:
      component.SetHScrollLink(target);
      break;
    case 3:
      component.SetVScrollLink(target);
      break;
    case 4:
      component.SetScrollAlphaLink(target);
      break;
    default:
      component.SetCheckLink(target);
      break;
  }
}

bool IsRadioButtonBox(CGUIComponent& component) {
  return component.GetView() && component.GetView()->GetSpriteType(1) == kRadioButtonBoxType;
}

// The old link block of version-1 images: read and discarded.
bool SkipOldLinks(CFileImageAnalyser& in) {
  // Each entry is a string, a counted run of 4-byte values and a counted run of string pairs. All
  // of it must be consumed to bring the reader to the end keys.
  uint32_t entries = 0;
  if (!ReadCount(in, entries)) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    std::string text;
    uint32_t groups = 0, pairs = 0;
    if (!in.ReadString(text) || !ReadCount(in, groups)) return false;
    for (uint32_t g = 0; g < groups; ++g)
      if (!in.Skip(4)) return false;
    if (!ReadCount(in, pairs)) return false;
    for (uint32_t p = 0; p < pairs; ++p) {
      std::string first, second;
      if (!in.ReadString(first) || !in.ReadString(second)) return false;
    }
  }
  return true;
}

}  // namespace

/* ===== queries ===== */

int32_t CActivityData::GetNumber(const std::string& name) const {
  auto it = m_parts.find(name);
  return it == m_parts.end() ? 0 : it->second;
}

std::string CActivityData::GetName(int32_t number) const {
  auto it = m_names.find(number);
  return it == m_names.end() ? std::string() : it->second;
}

namespace {

// Where an entry of the name stands, or would stand, in an order of entries by name.
template <class Entries>
auto OrderPosition(Entries& entries, const std::string& name) {
  // A binary search that relies on the entries being sorted as the map sorts its keys. It reads
  // the name through each stored iterator, so all of them must still be valid.
  return std::lower_bound(
      entries.begin(), entries.end(), name,
      [](const auto& entry, const std::string& key) { return entry->first < key; });
}

}  // namespace

bool CActivityData::Add(const std::string& name, int32_t number) {
  // Refusing a known name or number keeps m_parts and m_names exact inverses of each other.
  if (IsFull() || HasName(name) || HasNumber(number)) return false;
  const auto entry = m_parts.emplace(name, number).first;
  m_names.emplace(number, name);
  // Map iterators survive other insertions and erasures, so the order can store them. With "a" and
  // "c" present, "b" goes in at index 1. An order that is not valid is left for GetEntry to
  // rebuild.
  if (m_order.valid) m_order.entries.insert(OrderPosition(m_order.entries, name), entry);
  return true;
}

bool CActivityData::Remove(const std::string& name) {
  auto it = m_parts.find(name);
  // An absent name counts as success.
  if (it == m_parts.end()) return true;
  // The order entry must go before the map entry: the search reads names through the iterators,
  // and erasing from m_parts first would leave one dangling.
  if (m_order.valid) m_order.entries.erase(OrderPosition(m_order.entries, name));
  m_names.erase(it->second);
  m_parts.erase(it);
  return true;
}

bool CActivityData::GetEntry(int32_t index, std::string& name, int32_t& number) const {
  if (index < 0 || index >= GetCount()) return false;
  // Only a copied activity gets here, since Add, Remove and ClearParts keep a valid order up to
  // date. The first read of a copy with 5 parts counts 5 visits for the rebuild and 1 for itself.
  if (!m_order.valid) {
    m_order.entries.clear();
    m_order.entries.reserve(m_parts.size());
    for (auto it = m_parts.begin(); it != m_parts.end(); ++it) m_order.entries.push_back(it);
    m_order.valid = true;
    m_entryVisits += m_parts.size();
  }
  ++m_entryVisits;
  const auto entry = m_order.entries[size_t(index)];
  name = entry->first;
  number = entry->second;
  return true;
}

const CIntentData* CActivityData::FindIntent(const std::string& name) const {
  auto it = m_intents.find(name);
  return it == m_intents.end() ? nullptr : &it->second;
}

std::vector<std::string> CActivityData::GetIntentTargets(const std::string& name) const {
  auto it = m_intents.find(name);
  return it == m_intents.end() ? std::vector<std::string>{} : it->second.m_targets;
}

bool CActivityData::CollectChildParts(std::vector<int32_t>& numbers, int32_t number,
                                      CGUIComponentList* engine) const {
  CGUIComponent* component = engine ? engine->Find(number) : nullptr;
  if (!component) return false;
  // Cleared only once the part is found, so a failed call leaves the caller's list as it was.
  numbers.clear();
  for (int32_t child : component->GetModel().m_children)
    if (HasNumber(child)) numbers.push_back(child);
  return true;
}

void CActivityData::ReleaseParts(CGUIComponentList* engine, std::vector<int32_t>& tags) {
  for (const auto& [name, number] : m_parts) {
    CGUIComponent* component = engine ? engine->Find(number) : nullptr;
    // Tags are appended in name order, one for each named part, and read before the part is
    // deleted.
    tags.push_back(component ? component->GetModel().m_tag : -1);
    if (!component) continue;
    if (component->IsSystemLocked())
      DebugPrint(
          Sys("パーツアクセスをブロックしました【%d】\n  このパーツはシステムでロックしています\n"),
          number);
    else
      engine->Delete(number);
  }
  // Locked parts lose their names here too, although they stay in the engine.
  ClearParts();
  m_closed.clear();
}

/* Each part's depth below the activity's top parts (those whose parent is no part of the
 * activity), each chain walked once: a walk stops at the first part whose depth is known. A walk
 * longer than the bound (also one round a cycle of stored parents) is too deep. */
bool CActivityData::IsTooDeep(CGUIComponentList* engine) const {
  platform::IntMap<int32_t, int32_t> depths;
  depths.reserve(m_names.size());
  std::vector<int32_t> chain;
  for (const auto& [number, name] : m_names) {
    chain.clear();
    // Starts at -1 so that a top part, where the walk ends without a known depth, gets depth 0.
    int32_t depth = -1;  // of the part above the chain's last
    for (int32_t at = number;;) {
      if (auto known = depths.find(at); known != depths.end()) {
        depth = known->second;
        break;
      }
      chain.push_back(at);
      // A chain of 257 parts reaches depth 256 and is allowed; the 258th part is refused. This
      // also ends the walk on a cycle, where no top part is ever met.
      if (chain.size() > size_t(kMaxDepth) + 1) return true;
      CGUIComponent* component = engine->Find(at);
      const int32_t parent = component ? component->GetModel().m_parent : 0;
      // A part that is its own parent, or whose parent is outside the activity, is a top part.
      if (parent == at || !HasNumber(parent)) break;
      at = parent;
    }
    // Depths are given from the top of the chain down: three new parts below one of known depth 5
    // get 6, 7 and 8. The bound is tested again because a short chain can hang from a deep part.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
      if (++depth > kMaxDepth) return true;
      depths.emplace(*at, depth);
    }
  }
  return false;
}

/* ===== binary image ===== */

// The parts are made first; the tree, the links and the radio lists are made once every name
// has its number. Each part is named in the activity as soon as it is made, so that the parts of
// a failed read can be released.
bool CActivityData::ReadBinary(int32_t partsVersion, CFileImageAnalyser& in,
                               CGUIComponentList* engine) {
  // Only an activity without parts can be read into.
  if (!engine || !m_parts.empty()) return false;
  int32_t count = 0;
  if (!in.ReadInt(m_version) || !in.ReadInt(count)) return false;
  // Checked before any part is made. A count of 0 or less passes and makes no parts, but the
  // sections after them are still read.
  if (count > kMaxParts) {
    m_refusal = Refusal::kTooManyParts;
    return false;
  }
  NameLists children, radios;
  std::array<NameLinks, kLinkKinds> links;
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    std::vector<std::string> childNames;
    if (!in.ReadString(name) || !ReadStringList(in, childNames)) return false;
    // Kept by name because a child may come later in the image than its parent and has no number
    // yet.
    children[name] = std::move(childNames);
    for (NameLinks& kind : links)
      if (!ReadOptionalString(in, kind[name])) return false;
    if (HasName(name)) return false;
    // The image holds names only; numbers are handed out afresh, so every reference between parts
    // goes through GetNumber.
    const int32_t number = engine->GetAutomaticNumbers().Allocate();
    CGUIComponent* component = number > 0 ? engine->Get(number) : nullptr;
    if (!component || !Add(name, number) ||
        !component->ReadBinary(partsVersion, in, false, CGUIComponent::ControlReferences::kDrop))
      return false;
    // The list is in the image only for this type, which is known only once the part's own state
    // has been read.
    if (IsRadioButtonBox(*component) && !ReadStringList(in, radios[name])) return false;
  }
  for (const auto& [name, list] : children) {
    CGUIComponent* parent = engine->Find(GetNumber(name));
    if (!parent) return false;
    // The part's children are rebuilt from the name list alone.
    parent->GetTreeUnit().RemoveAllChildren();
    for (const std::string& childName : list) {
      const int32_t child = GetNumber(childName);
      // A child name without a part, or a child the tree refuses, is passed over without failing
      // the read. The model's child list gets only the children the tree accepted.
      if (child == 0 || !parent->GetTreeUnit().AddChild(child)) continue;
      parent->GetModel().AppendChild(child);
      parent->GetModel().m_changed = true;
    }
  }
  // The depth can be measured only now that the parents are set.
  if (IsTooDeep(engine)) {
    m_refusal = Refusal::kTooDeep;
    return false;
  }
  for (size_t kind = 0; kind < kLinkKinds; ++kind) {
    for (const auto& [name, target] : links[kind]) {
      const int32_t number = GetNumber(name);
      if (number == 0) return false;
      const int32_t targetNumber = GetNumber(target);
      // A target that names no part of the activity leaves that link unset; the read goes on.
      if (targetNumber == 0) continue;
      CGUIComponent* component = engine->Find(number);
      if (!component) return false;
      SetLink(*component, kind, targetNumber);
    }
  }
  for (const auto& [name, list] : radios) {
    CGUIComponent* box = engine->Find(GetNumber(name));
    if (!box) return false;
    auto* radio = dynamic_cast<IRadioButtonBoxControl*>(box->GetView());
    if (!IsRadioButtonBox(*box) || !radio) continue;
    radio->ClearCheckBoxes();
    for (const std::string& checkBox : list)
      if (int32_t number = GetNumber(checkBox)) radio->AddCheckBox(number);
  }
  std::vector<std::string> closed;
  if (!ReadStringList(in, closed)) return false;
  m_closed = std::set<std::string>(closed.begin(), closed.end());
  // Intents held before the read are dropped, whereas the end keys read below are added to those
  // already there.
  m_intents.clear();
  uint32_t intents = 0;
  if (!ReadCount(in, intents)) return false;
  for (uint32_t i = 0; i < intents; ++i) {
    std::string name;
    CIntentData intent;
    if (!in.ReadString(name) || !intent.ReadBinary(in)) return false;
    // An intent without targets and with method 0 is not stored, so HasIntent is false for it.
    // When a name repeats, the last record with content wins.
    if (intent.HasContent()) m_intents[name] = std::move(intent);
  }
  // The old block stands between the intents and the end keys; left unread, its first bytes would
  // be taken for the key count.
  if (m_version <= 1 && !SkipOldLinks(in)) return false;
  uint32_t keys = 0;
  if (!ReadCount(in, keys)) return false;
  for (uint32_t i = 0; i < keys; ++i) {
    int32_t key = 0;
    if (!in.ReadInt(key)) return false;
    m_endKeys.insert(key);
  }
  return true;
}

}  // namespace partsengine
