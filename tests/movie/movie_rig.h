// The movie tests' rig: the fake main system (its game timer is the clock of movies without
// sound) in the GUID registry, a folder for generated movies, and waits for the decoder thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/surface_factory.h"
#include "iface/component_registry.h"
#include "iface/main_system.h"
#include "movie/ivex_player.h"
#include "platform/path_resolver.h"
#include "support/fake_main_system.h"
#include "support/ivex_writer.h"
#include "support/movie_bit_writer.h"
#include "support/temp_home.h"

namespace omrtest {

class MovieRig {
 public:
  MovieRig() {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_system));
    m_system.m_time = 1000;
  }
  ~MovieRig() {
    for (ISurface* s : m_surfaces) s->Release();
    m_factory->Release();
    mainsystem::DestroyGUIDRegistry();
  }
  MovieRig(const MovieRig&) = delete;
  MovieRig& operator=(const MovieRig&) = delete;

  // Writes the movie and answers its game path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = m_dir.Path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return platform::HostToGamePath(path.string());
  }
  std::string Write(const std::string& name, const IvexSpec& spec) {
    return Write(name, MakeIvex(spec));
  }

  // A zero-filled factory surface owned by the rig.
  ISurface* Surface(int width, int height) {
    ISurface* s = m_factory->CreateSurface(width, height, 32);
    m_surfaces.push_back(s);
    return s;
  }

  // The game timer, ms after the start value 1000.
  void SetTime(int ms) { m_system.m_time = uint32_t(1000 + ms); }

  FakeMainSystem m_system;

 private:
  TempDir m_dir;
  ISurfaceFactory* m_factory = new surfacefactory::CSurfaceFactory();
  std::vector<ISurface*> m_surfaces;
};

// Retries until the condition holds (true) or 30 s have passed (false): a guard against a hang,
// generous for sanitizer builds on a loaded machine.
inline bool WaitFor(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Pixel (x, y) of a surface as the four bytes Y, Cb, Cr, alpha.
inline std::vector<int> PixelOf(ISurface* surface, int x, int y) {
  const uint8_t* p = surface->GetPixelAddress(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// DrawFrame until pixel (0, 0) shows the luma (the decoder thread runs on its own); false when
// it never does.
inline bool DrawUntilLuma(movie::CIvexPlayer& player, ISurface* surface, int luma) {
  return WaitFor([&] { return player.DrawFrame(surface) && PixelOf(surface, 0, 0)[0] == luma; });
}

}  // namespace omrtest
