// A fixture base for tests that need game textures holding real pictures: a resource manager
// (debug mode, loose files first) over a temporary game folder with its texture manager, and
// writers of small pictures into the 3-D folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/resource_manager.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/path_resolver.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/resource_fakes.h"
#include "support/picture_writers.h"
#include "support/temp_home.h"

namespace omrtest {

class TextureFolderTest : public ErrorQueueTest {
 protected:
  void SetUp() override {
    ErrorQueueTest::SetUp();
    surfacefactory::CreateSurfaceFactory();
    m_real = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    m_factory = std::make_unique<RefusingSurfaceFactory>(m_real.get());
    const std::string base = platform::HostToGamePath(m_dir.Path().string());
    m_resources = std::make_unique<murlengine::CResourceManager>(m_factory.get(), &m_graph,
                                                                 new decodecg::CDecodeCG, &m_debug);
    ASSERT_TRUE(m_resources->Init(base, base + "\\DebugData\\01_First\\3D"));
    auto textures = std::make_unique<murlengine::CGameTextureManager>();
    textures->SetResourceManager(m_resources.get());
    m_resources->SetGameTextureManager(std::move(textures));
  }
  void TearDown() override {
    m_resources.reset();
    m_real = nullptr;
    surfacefactory::ReleaseSurfaceFactory();
    ErrorQueueTest::TearDown();
  }

  murlengine::CGameTextureManager& Textures() { return *m_resources->GetGameTextureManager(); }

  // A file below the 3-D folder; the name may hold backslashes.
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string relative = "DebugData/01_First/3D/" + name;
    for (char& c : relative)
      if (c == '\\') c = '/';
    const auto path = m_dir.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A grey picture without alpha (24-bit bitmap or RGB PNG, by the name's extension) or, with
  // alpha, an RGBA PNG.
  void WritePicture(const std::string& name, int width, int height, bool alpha = false) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".bmp") {
      BmpWriter bmp;
      bmp.width = width;
      bmp.height = height;
      bmp.pixels.assign(size_t(width) * size_t(height) * 3, 100);
      WriteFile(name, bmp.Build());
      return;
    }
    const int channels = alpha ? 4 : 3;
    WriteFile(name, BuildPng(width, height, alpha ? 6 : 2, 8,
                             std::vector<uint8_t>(size_t(width) * height * channels, 100)));
  }

  TempDir m_dir;
  RefPtr<ISurfaceFactory> m_real;
  std::unique_ptr<RefusingSurfaceFactory> m_factory;
  graph::CGraph m_graph;
  FakeDebugMode m_debug{true};
  std::unique_ptr<murlengine::CResourceManager> m_resources;
};

}  // namespace omrtest
