// The CG manager tests' rig: a game folder as the base folder, the fake main system answering
// the archive factory, a supplier with the image decoder and the surface factory, and the
// global manager made over them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/zpk_factory.h"
#include "graphics/cg_manager.h"
#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "iface/component_registry.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/cg_fixtures.h"
#include "support/fake_main_system.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace omrtest {

class CGMainSystem : public FakeMainSystem {
 public:
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidZPKFactory && !m_missing.count(GuidText(guid)))
      return static_cast<IZPKFactory*>(zpkfactory::GetZPKFactory());
    return FakeMainSystem::GetInterface(guid);
  }
};

// Answers the decoder (both GUIDs) and the surface factory with a reference added.
class CGSupplier : public IComponentSupplier {
 public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  IMainSystem* GetMainSystem() override { return ::GetMainSystem(); }
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidDecodeCG2 || guid == kGuidDecodeCG) {
      IDecodeCG2* decoder = decodecg::GetDecodeCG();  // with a reference added
      return guid == kGuidDecodeCG ? static_cast<void*>(static_cast<IDecodeCG*>(decoder))
                                   : static_cast<void*>(decoder);
    }
    if (guid == kGuidSurfaceFactory) return surfacefactory::GetSurfaceFactory();
    return nullptr;
  }
};

class CGRig {
 public:
  CGRig() {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_system));
    m_oldBase = filesystem::GetProcessBaseFolder();
    filesystem::SetProcessBaseFolder(Game());
    m_system.m_ini.m_codeName = "code.zub";
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    CreateZPKFactory();
  }
  ~CGRig() {
    cgmanager::DeleteCGManager();
    zpkfactory::DestroyZPKFactory();
    decodecg::ReleaseDecodeCG();
    surfacefactory::ReleaseSurfaceFactory();
    mainsystem::DestroyGUIDRegistry();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }
  CGRig(const CGRig&) = delete;
  CGRig& operator=(const CGRig&) = delete;

  std::string Game() const { return platform::HostToGamePath(m_dir.Path().string()); }
  const std::filesystem::path& Host() const { return m_dir.Path(); }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteGameFile(m_dir.Path(), relative, bytes));
  }
  void WriteArchive(const ZpkWriter& archive) {
    ASSERT_TRUE(archive.Save(m_dir.Path() / "codeCG.zpk"));
  }

  // Creates and starts the global manager.
  bool Start(bool debug = false) {
    m_system.m_debugMode = debug;
    cgmanager::CreateCGManager(&m_supplier);
    return cgmanager::InitCGManager();
  }
  cgmanager::CCGManager& Manager() { return *cgmanager::GetCGManager(); }
  RefPtr<ISurface> Load(const std::string& name) {
    return RefPtr<ISurface>::Adopt(Manager().LoadCG(name));
  }

  CGMainSystem m_system;
  CGSupplier m_supplier;

 private:
  TempDir m_dir;
  std::string m_oldBase;
};

}  // namespace omrtest
