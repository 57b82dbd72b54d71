// Stand-ins for the parts core's neighbours: state sprites, control views, and a world that
// holds a parts factory, a component list and the main-system services the core asks for (the
// view size and the VM's error box).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/zpk_interface.h"
#include "iface/debug.h"
#include "iface/decode_cg.h"
#include "iface/graph.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "iface/layer_plugins.h"
#include "iface/main_system.h"
#include "iface/main_window.h"
#include "iface/services.h"
#include "iface/sound_channel_sets.h"
#include "iface/surface.h"
#include "parts/core/control_view.h"
#include "parts/core/event_subject.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/sprites/sprite.h"
#include "vm/vm_interface.h"

namespace omrtest {

// One sprite of any kind 11..22, with the value hooks of CG, gauge and numeral sprites.
class FakeSprite : public partsengine::CSprite,
                   public partsengine::ISpriteCG,
                   public partsengine::ISpriteGauge,
                   public partsengine::ISpriteNumeral {
 public:
  explicit FakeSprite(int32_t type) : m_type(type) {}
  int AddRef() override { return ++m_refCount; }
  int Release() override {
    if (--m_refCount > 0) return m_refCount;
    delete this;
    return 0;
  }
  int32_t GetType() const override { return m_type; }
  int32_t GetZCount() const override { return 1; }
  bool IsChanged() const override { return m_changed; }
  void ClearChanged() override { m_changed = false; }
  void SetTransform(const partsengine::SpriteTransform& t) override {
    m_transform = t;
    ++m_pushes;
  }
  void SetZ(int32_t z) override { m_z = z; }
  void SetShow(bool show) override { m_show = show; }
  void SetAlpha(int32_t alpha) override { m_alpha = alpha; }
  void SetDrawFilter(int32_t) override {}
  void SetAlphaClipper(int32_t number) override { m_clipper = number; }
  void SetAddColor(int32_t r, int32_t g, int32_t b) override { m_add = {r, g, b}; }
  void SetMultiplyColor(int32_t, int32_t, int32_t) override {}
  void SetTextureFilter(int32_t, bool) override {}
  bool HasSurface() const override { return m_width > 0; }
  int32_t GetSurfaceNumber() const override { return m_surfaceNumber; }
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override { list.push_back(m_z); }
  // The width x height rectangle placed by the origin mode.
  bool HitTest(int32_t x, int32_t y, const partsengine::SpriteTransform& t, bool) override {
    const float left = GetOriginOffsetX(t), top = GetOriginOffsetY(t);
    return float(x) >= left && float(y) >= top && float(x) < left + float(m_width) &&
           float(y) < top + float(m_height);
  }
  float GetOriginOffsetX(const partsengine::SpriteTransform& t) const override {
    return t.x + float(partsengine::COriginPosMode(t.originMode).GetOffsetX(m_width));
  }
  float GetOriginOffsetY(const partsengine::SpriteTransform& t) const override {
    return t.y + float(partsengine::COriginPosMode(t.originMode).GetOffsetY(m_height));
  }
  int32_t GetWidth() const override { return m_width; }
  int32_t GetHeight() const override { return m_height; }
  void Update(int32_t ms) override { m_elapsed += ms; }
  void ResetTime() override { ++m_resets; }
  bool CanRotate() const override { return true; }
  bool CanScale() const override { return true; }
  bool DumpText(const std::string&, std::string&) const override { return true; }
  bool LoadEX(void*, const common::CEXReader&, const std::string&) override { return true; }
  // The CG name and variant, so a record round trip shows.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override {
    out.WriteString(m_cg);
    out.WriteInt(m_variant);
    return true;
  }
  bool LoadBinary(int32_t, fileimage::CFileImageAnalyser& in) override {
    return in.ReadString(m_cg) && in.ReadInt(m_variant);
  }
  bool LoadCG(const std::string& name, int32_t variant) override {
    m_cg = name, m_variant = variant;
    return true;
  }
  int32_t GetVariant() const override { return m_variant; }
  void SetGaugeValues(float n, float d) override { m_numerator = n, m_denominator = d; }
  void SetValue(int32_t value) override { m_value = value; }
  void Build() override { ++m_builds; }

  int32_t m_type;
  int m_refCount = 1;
  partsengine::SpriteTransform m_transform;
  int32_t m_z = 0, m_width = 0, m_height = 0, m_variant = 0, m_value = 0, m_builds = 0;
  float m_numerator = 0, m_denominator = 0;
  std::string m_cg;
  // What the owner pushed: SetTransform calls, and the last show, alpha, add colour and clipper.
  bool m_changed = false, m_show = false;
  int32_t m_pushes = 0, m_alpha = 255, m_clipper = -2, m_surfaceNumber = -1;
  int32_t m_elapsed = 0, m_resets = 0;
  std::array<int32_t, 3> m_add = {0, 0, 0};
};

// A control view of any type 0..9. It offers every control hook, so a test shows that the core
// picks them by the view's type and not by what a view happens to offer.
class FakeControlView : public partsengine::CEventObserverBase,
                        public partsengine::CGUIView,
                        public partsengine::IUpdateEvent,
                        public partsengine::IControlViewReader,
                        public partsengine::IScrollbarControl,
                        public partsengine::ICheckBoxControl,
                        public partsengine::IRadioButtonBoxControl {
 public:
  FakeControlView(int32_t type, partsengine::CGUIComponent* component);

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  int32_t GetSpriteType(int32_t) override { return GetViewType(); }
  int32_t GetViewType() override { return m_horizontal ? 3 : m_type; }
  void Update(int32_t, bool, bool) override {
    ++m_updates;
    if (m_onUpdate) m_onUpdate();
  }
  void ClearChanged() override {}
  bool IsFocused() override { return m_focused; }
  void SetFocused(bool focused) override { m_focused = focused; }
  void BeginUpdate() override { ++m_updateLocks; }
  void EndUpdate() override { ++m_updateUnlocks; }
  int32_t GetWidth(int32_t) override { return 0; }
  int32_t GetHeight(int32_t) override { return 0; }
  float GetScreenX(int32_t) override { return 0; }
  float GetScreenY(int32_t) override { return 0; }
  void SetState(int32_t) override {}
  int32_t GetShownState() override { return 1; }
  void OnFocusIn() override {}
  void OnFocusOut() override { ++m_focusOuts; }
  void CollectControllers(std::vector<partsengine::CPartsController*>&) override {}
  void AssignZ(int32_t& counter) override { ++counter; }
  bool HitTest(int32_t, int32_t, int32_t) override { return false; }
  bool IsCursorOn() override { return m_cursorOn; }
  bool CanRotate(int32_t) override { return false; }
  bool CanScale(int32_t) override { return false; }
  // The view's own state: one int32.
  bool WriteBinary(fileimage::CFileImageMaker& out) override;
  bool WriteText(const std::string&, std::string&, void*) override { return true; }
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) override;
  bool ReadEX(int32_t, IEXReader*, const std::string&,
              const partsengine::CGUIModel::NumberOfName&) override {
    return true;
  }
  void OnUpdate() override { ++m_rebuilds; }
  void SetHorizontal() override { m_horizontal = true; }
  int32_t GetScrollValue() override { return m_scroll; }
  float GetAlphaRatio() override { return m_alphaRatio; }
  bool IsChecked() override { return m_checked; }
  void ClearCheckBoxes() override { m_checkBoxes.clear(); }
  void AddCheckBox(int32_t number) override { m_checkBoxes.push_back(number); }

  int32_t m_type;
  int m_refCount = 1;
  bool m_horizontal = false, m_focused = false, m_cursorOn = false, m_checked = false;
  int32_t m_scroll = 0, m_state = 0, m_updates = 0, m_rebuilds = 0, m_focusOuts = 0;
  int32_t m_updateLocks = 0, m_updateUnlocks = 0;
  float m_alphaRatio = 1.0f;
  std::vector<int32_t> m_checkBoxes;
  // What the view's update does besides counting: a control acting on other parts.
  std::function<void()> m_onUpdate;

 private:
  ~FakeControlView() override = default;
};

// The main system while it lives: the main window's view size and the VM's error box, whose
// texts it records (system code page).
class FakePartsHost : public IMainSystem, public IMainWindow2, public IVM, public IErrorMsgBox {
 public:
  FakePartsHost();
  ~FakePartsHost() override;

  void* GetInterface(const GUID& guid) override;
  void* GetHandle() override { return nullptr; }
  bool RestoreWindow() override { return true; }
  bool IsWindowActive() override { return true; }
  void Present() override {}
  int32_t GetInitialViewWidth() override { return m_width; }
  int32_t GetInitialViewHeight() override { return m_height; }
  int32_t GetViewWidth() override { return m_width; }
  int32_t GetViewHeight() override { return m_height; }
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool Init(IMainSystem*, IInitMainSystem*) override { return true; }
  bool Run() override { return true; }
  bool RunFrame() override { return true; }
  bool Show(const char* text) override {
    m_vmErrors.push_back(text);
    return true;
  }

  int32_t m_width = 1024, m_height = 768;
  bool m_hasWindow = true;  // false: the main window cannot be reached
  std::vector<std::string> m_vmErrors;
  ISoundChannelSets* m_soundSets = nullptr;  // answered when set (not owned)
  // The archive services, answered when set (not owned).
  IZPKFactory* m_archives = nullptr;
  IHalm0Ini* m_ini = nullptr;
  IDebugMode* m_debugMode = nullptr;
  // The low-level sprites' services, answered when set (not owned).
  ISurfaceFactory* m_surfaceFactory = nullptr;
  IGraph* m_graph = nullptr;
  IHalmxPath* m_paths = nullptr;
  IDecodeCG* m_decoder = nullptr;           // the FLAT reader's pictures
  ITimer* m_timer = nullptr;                // the game clock of movies without sound
  ILayerPlugins* m_layerPlugins = nullptr;  // the 3-D layer contract
};

// A game clock the test sets.
class FakeTimer : public ITimer {
 public:
  uint32_t GetTime() override { return m_time; }
  uint32_t m_time = 1000;
};

/* The 3-D library's numbered plug-ins as the 3-D layer sprite sees them: slots that are free or
 * hold a plug-in with its bound sprite number and a scene value, which the state carries (int32
 * 0, then the value). Switches make creation or binding fail. */
class FakeLayerPlugins : public ILayerPlugins {
 public:
  struct Plugin {
    bool used = false;
    int32_t sprite = -1;
    int32_t scene = 0;
  };
  int32_t CreatePlugin() override;
  bool AttachPluginToSprite(int32_t plugin, int32_t sprite) override;
  bool GetPluginSprite(int32_t plugin, int32_t& sprite) override;
  bool ReleasePlugin(int32_t plugin) override;
  bool SavePluginState(int32_t plugin, fileimage::CFileImageMaker& out) override;
  bool LoadPluginState(int32_t plugin, fileimage::CFileImageAnalyser& in) override;

  // Plug-ins not released.
  int32_t Live() const;
  Plugin* Find(int32_t plugin);

  std::vector<Plugin> m_plugins;
  std::vector<int32_t> m_released;  // every plug-in released, in order
  bool m_createWorks = true, m_attachWorks = true;
};

// An archive factory that only counts its references and holds no archives.
class CountingArchiveFactory : public IZPKFactory {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  bool IsExist(const char*) override { return false; }
  bool Load(int32_t, const char*) override { return false; }
  IZPKFile* GetFile(int32_t) override { return nullptr; }

  int m_refCount = 1;
};

// The sound engine's channel sets as the parts engine sees them: every play is recorded as
// "set:name" (a play from memory as "set:memory:size") and answered with m_playResult; every
// release by its set number.
class RecordingChannelSets : public ISoundChannelSets {
 public:
  bool SetOptions(int32_t, int32_t, bool) override { return true; }
  bool ReleaseChannels(int32_t set) override {
    m_released.push_back(set);
    return true;
  }
  bool PlayByName(int32_t set, const char* name) override {
    m_plays.push_back(std::to_string(set) + ":" + name);
    return m_playResult;
  }
  bool PlayMemory(int32_t set, const void*, int32_t size, int32_t) override {
    m_plays.push_back(std::to_string(set) + ":memory:" + std::to_string(size));
    return m_playResult;
  }

  std::vector<std::string> m_plays;
  std::vector<int32_t> m_released;
  bool m_playResult = true;
};

// A factory whose views of types 0..9 are fake controls and whose sprites are fake sprites, a
// list over it, and the host services.
class PartsWorld {
 public:
  PartsWorld();
  ~PartsWorld();

  partsengine::CGUIComponent* Get(int32_t number) { return m_list->Get(number); }
  // n becomes a child of parent, as the script-level operation does it.
  bool Link(int32_t parent, int32_t child);
  FakeControlView* Control(int32_t number);
  FakeSprite* Sprite(int32_t number, int32_t state);

  FakePartsHost m_host;
  partsengine::CLLPartsFactory m_factory;
  std::set<std::string> m_cgs;  // the names the CG manager knows
  partsengine::CGUIComponentList* m_list = nullptr;
};

}  // namespace omrtest
