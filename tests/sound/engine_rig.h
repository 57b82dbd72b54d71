// The sound engine tests' rig: a game folder with its save folder, the fake main system with a
// main window, the archive factory, generated EX data and a recording audio output.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/ex_reader.h"
#include "data/main_ex_file.h"
#include "data/zpk_factory.h"
#include "iface/component_registry.h"
#include "iface/main_window.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "sound/nemb_sound_engine.h"
#include "support/ex_writer.h"
#include "support/fake_main_system.h"
#include "support/recording_audio_device.h"
#include "support/temp_home.h"

namespace omrtest {

// The fake main system with a main window whose handle is not null.
class EngineMainSystem : public FakeMainSystem, public IMainWindow3 {
 public:
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidMainWindow3 && !m_missing.count(GuidText(guid)))
      return static_cast<IMainWindow3*>(this);
    return FakeMainSystem::GetInterface(guid);
  }
  void* GetHandle() override { return this; }
  bool RestoreWindow() override { return true; }
  bool IsWindowActive() override { return true; }
  void Present() override {}
  int32_t GetInitialViewWidth() override { return 640; }
  int32_t GetInitialViewHeight() override { return 480; }
  int32_t GetViewWidth() override { return 640; }
  int32_t GetViewHeight() override { return 480; }
  void SetFreeResize(bool) override {}
  bool GetFreeResize() override { return false; }
};

// The last recording output the engine opened.
inline RecordingAudioDevice*& LastDevice() {
  static RecordingAudioDevice* s_device = nullptr;
  return s_device;
}
inline std::unique_ptr<host::AudioDevice> MakeRecordingDevice() {
  auto device = std::make_unique<RecordingAudioDevice>(true);
  LastDevice() = device.get();
  return device;
}

class EngineRig {
 public:
  EngineRig() {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_system));
    m_oldBase = filesystem::GetProcessBaseFolder();
    filesystem::SetProcessBaseFolder(Game());
    m_system.m_path.m_gameFolder = Game() + "\\";
    m_system.m_path.m_saveFolder = Game() + "\\SaveData\\";
    m_system.m_ini.m_codeName = "game.zub";
    m_system.m_ini.m_saveFolderName = "Save";
    m_system.m_time = 1000;
    CreateZPKFactory();
    SetMainEX({});
    CNembSoundEngine::SetAudioDeviceFactory(MakeRecordingDevice);
  }
  ~EngineRig() {
    nemb::DeleteNembSoundEngine();
    CNembSoundEngine::SetAudioDeviceFactory(nullptr);
    LastDevice() = nullptr;
    zpkfactory::DestroyZPKFactory();
    m_system.SetMainEX(nullptr);
    m_system.RunFinalizers();
    mainsystem::DestroyGUIDRegistry();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  EngineRig(const EngineRig&) = delete;
  EngineRig& operator=(const EngineRig&) = delete;

  // The game folder as runtime text.
  std::string Game() const { return platform::HostToGamePath(m_dir.Path().string()); }
  const std::filesystem::path& Host() const { return m_dir.Path(); }
  std::filesystem::path VolumeFile() const {
    return m_dir.Path() / "SaveData" / "Save" / "Volume.sav";
  }

  // Main EX data made of the entries (names in the system code page).
  void SetMainEX(const ExEntries& entries) {
    auto* reader = new exfile::CEXReader();
    if (!entries.empty()) {
      std::vector<uint8_t> image = WriteExBinary(entries);
      reader->LoadBinary(image.data(), image.size());
    }
    m_system.SetMainEX(reader);
  }

  // The main EX reader with a reference for the caller.
  IEXReader* MainEX() { return Lookup<IEXReader>(&m_system).Detach(); }

  // Writes a file below the game folder (a host-relative path with slashes).
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = m_dir.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // Creates and starts the engine.
  bool Start() {
    nemb::CreateNembSoundEngine();
    return nemb::InitNembSoundEngine();
  }
  CNembSoundEngine& Engine() { return *nemb::GetEngine(); }
  CTeskSound& Sound() { return *nemb::GetEngine()->Sound(); }

  EngineMainSystem m_system;

 private:
  TempDir m_dir;
  std::string m_oldBase;
};

}  // namespace omrtest
