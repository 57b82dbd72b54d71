// Registration of the built-in development tools.
#include "app/debug_plugin.h"

#include "app/development_tools.h"
#include "app/tool_slots.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace halm0 {

// Registers the development tools in numbered slots, holding one reference to each from Create
// until ReleaseAll. CreateAll first releases the old set, then takes each tool from toolslots, so
// the tool objects must exist there beforehand. GetPlugin hides a tool whose Init failed, though
// its slot still holds it.
CDebugPlugin::~CDebugPlugin() { ReleaseAll(); }

bool CDebugPlugin::CreateAll() {
  ReleaseAll();
  m_slots.assign(kSlotCount, nullptr);
  m_initFailed.assign(kSlotCount, false);
  m_used = 0;
  for (const DevelopmentTool& tool : DevelopmentTools()) {
    if (!Create(tool.name)) return false;
  }
  return true;
}

bool CDebugPlugin::Create(const char* name) {
  if (m_used >= int(m_slots.size())) {
    return ErrorBox(platform::Sys("%d個以上のデバッグプラグインＤＬＬは読み込めません"), m_used);
  }
  int slot = m_used++;

  const DevelopmentTool* tool = FindDevelopmentTool(name);
  if (!tool) return ErrorBox(platform::Sys("【 %s 】不明なデバッグプラグインです"), name);
  IDorvyDebugPlugin* plugin = toolslots::GetTool(tool->tool);
  if (!plugin) return ErrorBox(platform::Sys("【 %s 】のCreatePlugin関数が失敗しました"), name);

  // The reference is taken before Init, so ReleaseAll can close and release the tool whether or
  // not Init succeeds.
  plugin->AddRef();
  m_slots[slot] = plugin;
  if (!plugin->Init()) {
    m_initFailed[slot] = true;
    return ErrorBox(platform::Sys("【 %s 】の初期化に失敗しました"), name);
  }
  return true;
}

void CDebugPlugin::ReleaseAll() {
  for (IDorvyDebugPlugin*& plugin : m_slots) {
    if (!plugin) continue;
    plugin->Close();
    plugin->Release();
    plugin = nullptr;
  }
}

std::string CDebugPlugin::GetMenuName(int index) const {
  IDorvyDebugPlugin* plugin = index >= 0 && index < int(m_slots.size()) ? m_slots[index] : nullptr;
  if (!plugin) return {};
  const char* name = plugin->MenuName();
  return name ? name : "";
}

std::vector<std::string> CDebugPlugin::GetMenuNames() const {
  std::vector<std::string> names;
  // A slot without a working tool still adds an empty string, which keeps each name's position
  // equal to its slot index.
  for (int i = 0; i < m_used; ++i) names.push_back(GetPlugin(i) ? GetMenuName(i) : std::string());
  return names;
}

IDorvyDebugPlugin* CDebugPlugin::GetPlugin(int index) const {
  if (index < 0 || index >= m_used || index >= int(m_slots.size()) || m_initFailed[index])
    return nullptr;
  return m_slots[index];
}

}  // namespace halm0
