// CActivityData: the EX definition (three passes over the parts tree) and the text dump, which
// is EX text again.
#include <functional>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "parts/core/activity.h"
#include "parts/core/activity_records.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

using platform::Sys;

namespace {

constexpr int32_t kRadioButtonBoxType = 9;
// The versions the dump declares.
constexpr int32_t kTextPartsVersion = 7;
constexpr int32_t kTextActivityVersion = 2;

// Releases the reader made over the image.
struct ReaderHold {
  exfile::CEXReader* reader;
  ~ReaderHold() {
    if (reader) reader->Release();
  }
};

// One node of the definition: its name and its parent's key.
using NodeVisit =
    std::function<bool(const std::string& name, const std::string& parentKey, int depth)>;

}  // namespace

bool CActivityData::LoadFromImage(const void* data, size_t size, CGUIComponentList* engine,
                                  const std::string& fileName) {
  if (!engine) return false;
  ReaderHold hold{exfile::CreateEXReaderFromMemory(data, size, fileName.c_str())};
  IEXReader* reader = hold.reader;
  if (!reader) return false;
  common::CEXReader ex(reader);
  const int32_t partsVersion = reader->GetInt(Sys("パーツバージョン"));
  m_version = reader->GetInt(Sys("バージョン"));
  const char* endKeys = Sys("終了キー");
  const int32_t keyCount = reader->GetNumofColumn(endKeys);
  for (int32_t i = 0; i < keyCount; ++i) m_endKeys.insert(reader->GetArrayInt(endKeys, i));
  m_intents.clear();
  const std::string top = Sys("アクティビティ");
  if (!reader->IsExist(top.c_str())) return false;
  const std::string childList = std::string(".") + Sys("子パーツリスト");
  const std::string childTree = std::string(".") + Sys("子パーツ");

  // Runs visit on a node and then, in list order, on each child it lists.
  std::function<bool(const NodeVisit&, const std::string&, const std::string&, int)> walk =
      [&](const NodeVisit& visit, const std::string& name, const std::string& parentKey,
          int depth) {
        if (depth > kMaxDepth) {
          m_refusal = Refusal::kTooDeep;
          return false;
        }
        if (!visit(name, parentKey, depth)) return false;
        const std::string key = parentKey + "." + name;
        const std::string list = key + childList;
        const int32_t count = reader->GetNumofColumn(list.c_str());
        for (int32_t i = 0; i < count; ++i)
          if (!walk(visit, ex.GetArrayString(list.c_str(), i), key + childTree, depth + 1))
            return false;
        return true;
      };

  // Pass 1 makes every part (the whole tree first, then its links, so a list naming a part
  // twice fails before anything is linked); pass 2 reads the definitions; pass 3 finishes.
  const NodeVisit create = [&](const std::string& name, const std::string& parentKey, int) {
    const std::string key = parentKey + "." + name;
    if (GetCount() >= kMaxParts) {
      m_refusal = Refusal::kTooManyParts;
      return false;
    }
    const int32_t number = engine->GetAutomaticNumbers().Allocate();
    if (number <= 0 || HasNumber(number) || HasName(name)) return false;
    Add(name, number);
    if (!engine->Get(number)) return false;
    if (reader->GetInt((key + "." + Sys("閉じている")).c_str()) != 0) m_closed.insert(name);
    CIntentData intent;
    if (intent.ReadEX(reader, key) && intent.HasContent()) m_intents[name] = std::move(intent);
    return true;
  };
  const NodeVisit link = [&](const std::string& name, const std::string& parentKey, int) {
    const std::string key = parentKey + "." + name;
    CGUIComponent* parent = engine->Find(GetNumber(name));
    if (!parent) return false;
    const std::string list = key + childList;
    const int32_t count = reader->GetNumofColumn(list.c_str());
    for (int32_t i = 0; i < count; ++i) {
      const int32_t child = GetNumber(ex.GetArrayString(list.c_str(), i));
      if (child == 0 || !parent->GetTreeUnit().AddChild(child)) continue;
      parent->GetModel().AppendChild(child);
      parent->GetModel().m_changed = true;
    }
    return true;
  };
  const CGUIModel::NumberOfName numberOf = [this](const std::string& name) {
    return GetNumber(name);
  };
  const NodeVisit define = [&](const std::string& name, const std::string& parentKey, int) {
    CGUIComponent* component = engine->Find(GetNumber(name));
    return component && component->ReadEX(reader, parentKey + "." + name, partsVersion, numberOf);
  };
  const NodeVisit finish = [&](const std::string& name, const std::string&, int) {
    CGUIComponent* component = engine->Find(GetNumber(name));
    if (component && component->GetView() &&
        component->GetView()->GetSpriteType(1) == kRadioButtonBoxType) {
      if (auto* update = dynamic_cast<IUpdateEvent*>(component->GetView())) update->OnUpdate();
    }
    return true;
  };
  // The top parts are the children without data of the activity node, in order: taken from the
  // node itself, since asking for each by index walks the children again every time.
  std::vector<std::string> names;
  if (const exfile::CDefineDataTree* node = hold.reader->DefineData().FindTreeNode(top))
    for (const auto& child : node->Children())
      if (!child->HasData()) names.push_back(child->GetName());
  for (const std::string& name : names)
    if (!walk(create, name, top, 0)) return false;
  for (const std::string& name : names)
    if (!walk(link, name, top, 0)) return false;
  for (const std::string& name : names)
    if (!walk(define, name, top, 0)) return false;
  for (const std::string& name : names)
    if (!walk(finish, name, top, 0)) return false;
  return true;
}

/* ===== text dump ===== */

// A part at depth d is written with 2d + 1 levels of "*\t", its fields and children list with one
// more, its children below that.
bool CActivityData::WritePart(const std::string& name, int32_t number, int32_t depth,
                              std::string& text, CGUIComponentList* engine) const {
  CGUIComponent* component = engine->Find(number);
  if (!component || depth > kMaxDepth) return false;
  std::string prefix;
  for (int32_t level = 0; level <= 2 * depth; ++level) prefix += "*\t";
  const std::string inner = prefix + "*\t";
  text += "\r\n" + prefix + QuoteName(name) + "\r\n";
  const CGUIModel::NameOfNumber nameOf = [this](int32_t n) { return GetName(n); };
  if (!component->WriteText(inner, text, nameOf)) return false;
  text += inner + FormatString(Sys("閉じている = %d"), IsClosed(name) ? 1 : 0) + "\r\n";
  auto intent = m_intents.find(name);
  if (intent != m_intents.end()) intent->second.WriteText(inner, text);
  std::vector<int32_t> children;
  if (!CollectChildParts(children, number, engine)) return false;
  if (children.empty()) return true;
  std::string list;
  for (int32_t child : children) list += QuoteName(GetName(child)) + ", ";
  text += inner + Sys("子パーツリスト = [") + list + "]\r\n";
  text += inner + Sys("子パーツ") + "\r\n";
  for (int32_t child : children)
    if (!WritePart(GetName(child), child, depth + 1, text, engine)) return false;
  return true;
}

bool CActivityData::WriteText(std::string& text, CGUIComponentList* engine) const {
  if (!engine) return false;
  text += FormatString(Sys("パーツバージョン = %d\r\n"), kTextPartsVersion) + "\r\n";
  text += FormatString(Sys("バージョン = %d\r\n"), kTextActivityVersion) + "\r\n";
  if (!m_endKeys.empty()) {
    std::string keys;
    for (int32_t key : m_endKeys) keys += FormatString("%d, ", key);
    text += FormatString(Sys("終了キー = [%s]\r\n"), keys.c_str()) + "\r\n";
  }
  text += std::string(Sys("アクティビティ")) + "\r\n";
  for (const auto& [name, number] : m_parts) {
    // The scene's get-or-create access: a part is made only inside an existing block.
    CGUIComponent* component = engine->FindBlock(number) ? engine->Get(number) : nullptr;
    if (!component) return false;
    if (HasNumber(component->GetModel().m_parent)) continue;
    if (!WritePart(name, number, 0, text, engine)) return false;
  }
  return true;
}

}  // namespace partsengine
