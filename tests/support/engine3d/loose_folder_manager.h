// A resource manager over a fresh temporary game folder with loose 3-D files allowed, for tests
// that read or write files beside a model ("<temp>/3D/...").
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/resource_manager.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "support/engine3d/resource_fakes.h"
#include "support/temp_home.h"

namespace omrtest {

// Builds a real resource manager on a temporary folder and reaches the same files from both sides:
// the manager through game paths, the tests through host paths under "3D". The surface factory is
// global and is created and released with this object, so two of these should not be alive at
// once.
class LooseFolderManager {
 public:
  LooseFolderManager() {
    surfacefactory::CreateSurfaceFactory();
    m_factory = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    const std::string base = platform::HostToGamePath(m_dir.Path().string());
    // The manager is handed the addresses of m_graph and m_debug, so both must outlive it.
    m_manager = std::make_unique<murlengine::CResourceManager>(m_factory.get(), &m_graph,
                                                               new decodecg::CDecodeCG, &m_debug);
    m_manager->Init(base, base + "\\3D");
  }
  // The order matters: the manager goes first because it was given the factory, then this object's
  // own reference, and only then the global factory.
  ~LooseFolderManager() {
    m_manager.reset();
    m_factory = nullptr;
    surfacefactory::ReleaseSurfaceFactory();
  }
  // A copy would hold a manager that points into another object, and would release the global
  // factory twice.
  LooseFolderManager(const LooseFolderManager&) = delete;
  LooseFolderManager& operator=(const LooseFolderManager&) = delete;

  murlengine::CResourceManager* Get() { return m_manager.get(); }
  const std::filesystem::path& Root() const { return m_dir.Path(); }
  // A loose file's host path from a name with slashes.
  std::filesystem::path Loose(const std::string& name) const { return m_dir.Path() / "3D" / name; }
  // Creates missing parent folders and replaces an existing file. The stream is a temporary that
  // closes at the end of the statement, so a Read straight afterwards sees the bytes.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(Loose(name).parent_path());
    std::ofstream(Loose(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream f(Loose(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

 private:
  // Declared first and so destroyed last, after the members that may use the folder.
  TempDir m_dir;
  RefPtr<ISurfaceFactory> m_factory;
  graph::CGraph m_graph;
  FakeDebugMode m_debug{true};
  std::unique_ptr<murlengine::CResourceManager> m_manager;
};

}  // namespace omrtest
