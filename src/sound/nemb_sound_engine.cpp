// CNembSoundEngine: start-up, shutdown, the two enable switches and the component globals.
#include "sound/nemb_sound_engine.h"

#include "data/main_ex_file.h"
#include "iface/component_registry.h"
#include "iface/halm0_ini.h"
#include "iface/halmx_path.h"
#include "sound/direct_sound.h"

namespace {
std::unique_ptr<host::AudioDevice> (*g_deviceFactory)() = nullptr;

// Built on first use and shared by successive engines: whichever last completed Init is the
// target.
CFinalizer<CNembSoundEngine>& Finalizer() {
  static CFinalizer<CNembSoundEngine> s_finalizer;
  return s_finalizer;
}
}  // namespace

void CNembSoundEngine::SetAudioDeviceFactory(std::unique_ptr<host::AudioDevice> (*factory)()) {
  g_deviceFactory = factory;
}

CNembSoundEngine::CNembSoundEngine() = default;

CNembSoundEngine::~CNembSoundEngine() {
  Shutdown();
  m_tree.ReleaseReader();
  // The shared finalizer may already point at another engine, so only a target that is this one is
  // cleared.
  if (Finalizer().Target() == this) Finalizer().SetTarget(nullptr);
}

bool CNembSoundEngine::Init() {
  if (m_finalized) return false;
  if (m_started) return true;
  // A nested call during start-up gets false here instead of building a second device and sound
  // object.
  if (m_starting) return false;
  m_starting = true;
  IMainSystem* system = GetMainSystem();
  if (!system) {
    Shutdown();
    return false;
  }
  auto* clock = Lookup<ITimer>(system);
  if (!clock) return false;
  if (!SetUpEngine(system)) {
    Shutdown();
    return false;
  }
  CDirectSound* device =
      g_deviceFactory ? CreateDirectSoundDevice(g_deviceFactory()) : CreateDirectSoundDevice();
  m_factory = device ? device->AsFactory() : nullptr;
  if (!m_factory || !SetUpSound(clock)) {
    Shutdown();
    return false;
  }
  auto* callbacks = Lookup<ISetCallback>(system);
  if (!callbacks) {
    Shutdown();
    return false;
  }
  // Registration comes last, when everything the start needs is in place, and the target is set
  // first so that a Release finds this engine.
  Finalizer().SetTarget(this);
  callbacks->AddFinalizer(&Finalizer());
  m_started = true;
  m_starting = false;
  return true;
}

bool CNembSoundEngine::SetUpEngine(IMainSystem* system) {
  RefPtr<IEXReader> mainEx = Lookup<IEXReader>(system);
  if (!mainEx) return false;
  // Detach gives up the RefPtr's reference without releasing it and SetReader takes that one over,
  // so the count stays balanced until ReleaseReader.
  m_tree.SetReader(mainEx.Detach());
  m_volumes.SetSources(Lookup<IHalmxPath>(system), Lookup<IHalm0Ini2>(system), &m_tree);
  // Defaults go in before Load, so that a failed load still leaves usable volumes.
  m_volumes.ResetFromTree();
  (void)m_volumes.Load();  // a failure has shown its box; the defaults stay
  m_volumes.SetNumof(m_tree.GetGroupCount());
  return true;
}

bool CNembSoundEngine::SetUpSound(ITimer* clock) {
  // The changer starts from the current switches, so SetPlayInBackground or SetWindowActive called
  // before the start still counts. It is made first because the sound object is given a raw
  // pointer to it.
  m_changer = std::make_unique<CVolumeChanger>(m_playInBackground, m_windowActive, &m_tree);
  m_sound = std::make_unique<CTeskSound>(m_changer.get());
  if (!m_sound->Start(m_factory, clock)) return false;
  // The new changer knows none of the stored volumes, so each group's volume and mute are pushed
  // once; later changes reach it as a listener.
  for (int i = 0; i < m_volumes.GetNumof(); ++i) {
    m_changer->OnVolume(i, m_volumes.GetVolume(i));
    m_changer->OnMute(i, m_volumes.IsMute(i));
  }
  m_volumes.AddListener(m_changer.get());
  return true;
}

bool CNembSoundEngine::Shutdown() {
  // The sound object goes before the changer it was given, and both go before the factory that
  // Start received. Each step tolerates a member that is already empty, so a repeated call does no
  // harm.
  m_sound.reset();
  m_changer.reset();
  if (m_factory) m_factory->Release();
  m_factory = nullptr;
  m_tree.ReleaseReader();
  m_volumes.ClearListeners();
  // The volumes are saved once, when a started engine stops: the finalizer at exit and the
  // destructor after it both come here, as does a start that failed half way.
  const bool saved = !m_started || m_volumes.Save();
  m_started = false;
  return saved;
}

// Once m_finalized is set, Init answers false for good; a plain Shutdown does not set it.
void CNembSoundEngine::Finalize() {
  Shutdown();
  m_finalized = true;
}

// The value is kept even without a changer, for SetUpSound to pass on; an unchanged value returns
// early and skips ApplyAll.
void CNembSoundEngine::SetPlayInBackground(bool on) {
  if (on == m_playInBackground) return;
  m_playInBackground = on;
  if (m_changer) {
    m_changer->SetEnable1(on);
    m_changer->ApplyAll();
  }
}

void CNembSoundEngine::SetWindowActive(bool active) {
  if (active == m_windowActive) return;
  m_windowActive = active;
  if (m_changer) {
    m_changer->SetEnable2(active);
    m_changer->ApplyAll();
  }
}

namespace nemb {

namespace {
CNembSoundEngine* g_engine = nullptr;
}  // namespace

CNembSoundEngine* GetEngine() { return g_engine; }

bool CreateNembSoundEngine() {
  // An engine left from an earlier run is shut down and deleted first, so two never exist
  // together.
  DeleteNembSoundEngine();
  g_engine = new CNembSoundEngine();
  return true;
}

void DeleteNembSoundEngine() {
  delete g_engine;
  g_engine = nullptr;
}

bool InitNembSoundEngine() { return g_engine && g_engine->Init(); }

void SetWindowActive(bool active) {
  if (g_engine) g_engine->SetWindowActive(active);
}

// False without an engine, and also while the engine has no sound object, before a start or after
// Shutdown.
bool PlaySoundByName(int set, const char* name) {
  CTeskSound* sound = g_engine ? g_engine->Sound() : nullptr;
  return sound && sound->PlayByName(set, name);
}

}  // namespace nemb
