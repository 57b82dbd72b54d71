// C3DLayerSprite: the plug-in's creation, binding and release through the 3-D layer contract,
// and the layer's record.
#include "parts/sprites/3d_layer_sprite.h"

#include "iface/layer_plugins.h"
#include "parts/core/parts_services.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace partsengine {

namespace {

// The supplier is asked at each use and no pointer is kept in the sprite. The answer can be null,
// so each caller tests it before use.
ILayerPlugins* Plugins() { return FindSupplied<ILayerPlugins>().get(); }

void Report(const char* utf8) { DebugPrint("%s", platform::Sys(utf8)); }

}  // namespace

// This body runs before the base class gives up m_sprite, so the plug-in is released while the
// sprite it is bound to still exists.
C3DLayerSprite::~C3DLayerSprite() { ReleasePlugin(); }

bool C3DLayerSprite::Create() {
  ReleasePlugin();
  // The sprite has to come first, because the bind below needs its number.
  if (!m_sprite.CreatePixelSurface(1, 1)) {
    Report("【３Ｄレイヤパーツ】スプライトの作成に失敗しました。");
    return false;
  }
  ILayerPlugins* plugins = Plugins();
  // A missing library and a refused creation both end up as -1, so the one check below covers both
  // and plugins is not null after it.
  const int32_t plugin = plugins ? plugins->CreatePlugin() : -1;
  if (plugin == -1) {
    Report("【３Ｄレイヤパーツ】プラグインの作成に失敗しました。");
    return false;
  }
  if (!plugins->AttachPluginToSprite(plugin, m_sprite.GetNumber())) {
    Report("【３Ｄレイヤパーツ】プラグインのバインドに失敗しました。");
    plugins->ReleasePlugin(plugin);
    return false;
  }
  // The number is stored only once the bind has succeeded, so a plug-in released on the failure
  // path above is never recorded here.
  m_plugin = plugin;
  return true;
}

bool C3DLayerSprite::ReleasePlugin() {
  if (m_plugin != -1) {
    ILayerPlugins* plugins = Plugins();
    int32_t sprite = -1;
    // The call serves as a check that the library still knows the number; the sprite number it
    // fills in is not used.
    if (!plugins || !plugins->GetPluginSprite(m_plugin, sprite)) {
      Report("【３Ｄレイヤパーツ】プラグインのアンバインドに失敗しました\n");
      return false;
    }
    if (!plugins->ReleasePlugin(m_plugin)) {
      Report("【３Ｄレイヤパーツ】プラグインの解放に失敗しました\n");
      return false;
    }
    m_plugin = -1;
  }
  m_sprite.ReleaseSprite();
  return true;
}

void C3DLayerSprite::SetTransform(const SpriteTransform& transform) {
  m_sprite.SetPosition(transform.x, transform.y);
}

bool C3DLayerSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  out.WriteBool(m_plugin != -1);
  if (m_plugin == -1) return true;
  ILayerPlugins* plugins = Plugins();
  return plugins && plugins->SavePluginState(m_plugin, out);
}

bool C3DLayerSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  char flag = 0;
  if (!in.ReadChar(flag)) return false;
  if (flag == 1) {
    if (!Create()) return false;
    ILayerPlugins* plugins = Plugins();
    // Create has already put a fresh plug-in in place, so the state is read into that one. If the
    // read fails, the new plug-in stays bound and the changed flag is not set here.
    if (!plugins || !plugins->LoadPluginState(m_plugin, in)) return false;
  } else {
    ReleasePlugin();
  }
  m_changed = true;
  return true;
}

}  // namespace partsengine
