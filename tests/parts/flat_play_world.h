// What the FLAT playback tests share: the sprite-engine stand-in with real surfaces, recording
// sound channel sets behind the sound manager, a FLAT engine over a development folder, and a
// FLAT file whose image layer tells by its alpha which frame was drawn (frame f has alpha f + 1,
// x 10 f).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/zpk_factory.h"
#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/flat/flat_view.h"
#include "parts/sprites/sound_manager.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/cg_fixtures.h"
#include "support/fake_main_system.h"
#include "support/flat_writer.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/temp_home.h"

namespace omrtest {

// The image layer "img" over frames 0 .. frames - 1; script keys and sound keys (layer "se") as
// given. The library holds "img.bmp" (4 x 4), the sound "se" (24 bytes) and what `more` adds.
inline FlatFile AnimFile(int32_t frames, std::vector<FlatScriptKey> scripts = {},
                         std::vector<int32_t> soundFrames = {}) {
  FlatFile file;
  FlatLayer image("img", "img.bmp");
  for (int32_t f = 0; f < frames; ++f) {
    FlatGraphicKey key;
    key.x = float(10 * f);
    key.alpha = f + 1;
    image.keys.push_back(key);
  }
  std::vector<FlatLayer> layers{image};
  if (!scripts.empty()) {
    FlatLayer script("script", "", 5);
    script.scriptKeys = std::move(scripts);
    layers.push_back(script);
  }
  if (!soundFrames.empty()) {
    FlatLayer sound("sound", "se", 4);
    sound.soundFrames = std::move(soundFrames);
    layers.push_back(sound);
  }
  file.root = layers;
  file.library = {{"img.bmp", kFlatImage, FlatImageData(FlatPicture(4, 4), 0, 10)},
                  {"se", kFlatSound, FlatBytes(24, 7)}};
  return file;
}

inline FlatScriptKey JumpKey(int32_t frame, int32_t to) { return {frame, {FlatScriptTag(1, to)}}; }
inline FlatScriptKey StopKey(int32_t frame) { return {frame, {FlatScriptTag(2)}}; }
inline FlatScriptKey LabelKey(int32_t frame, const std::string& label) {
  return {frame, {FlatScriptTag(3, 0, label)}};
}

// Made before the world's parts and gone after them.
struct FlatServices {
  TempDir m_dir;
  std::string m_oldBase = filesystem::GetProcessBaseFolder();
  FakePartsHost m_host;
  FakeMainSystem::Ini m_ini;
  FakeMainSystem m_debug;
  zpkfactory::CZPKFactory* m_archives = new zpkfactory::CZPKFactory();
  FakeSpriteEngine m_sprites;
  RecordingChannelSets m_sets;
  partsengine::CSoundManager m_sounds;
  partsengine::CFlatEngine m_engine;

  FlatServices() {
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(m_dir.Path().string()));
    m_debug.m_debugMode = true;
    m_host.m_archives = m_archives, m_host.m_ini = &m_ini, m_host.m_debugMode = &m_debug;
    m_host.m_surfaceFactory = m_sprites.m_factory;
    m_host.m_graph = &m_sprites.m_graph;
    m_host.m_soundSets = &m_sets;
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    m_host.m_decoder = decodecg::GetDecodeCG();
  }
  ~FlatServices() {
    m_engine.Release();
    m_archives->Release();
    m_host.m_soundSets = nullptr;
    m_host.m_decoder->Release();
    decodecg::ReleaseDecodeCG();
    surfacefactory::ReleaseSurfaceFactory();
    filesystem::SetProcessBaseFolder(m_oldBase);
  }

  // A loose development file the FLAT engine finds by name.
  void WriteFlat(const std::string& name, const FlatFile& file) {
    ASSERT_TRUE(
        WriteGameFile(m_dir.Path(), "DebugData/01_First/Flat/" + name + ".flat", file.Build()));
  }
  bool InitEngine() { return m_engine.Init(); }
  static RefPtr<partsengine::CFlatData> Read(const FlatFile& file) {
    const FlatBytes bytes = file.Build();
    auto data = RefPtr<partsengine::CFlatData>::Adopt(new partsengine::CFlatData());
    EXPECT_TRUE(data->Read(bytes.data(), int64_t(bytes.size())));
    return data;
  }
  // What played since the last call.
  std::vector<std::string> TakePlays() { return std::exchange(m_sets.m_plays, {}); }
  // Marks every sprite so that the next draw shows: a drawn picture gets its alpha again.
  void MarkUndrawn() {
    for (auto& [number, sprite] : m_sprites.m_map) sprite->alpha = kUndrawn;
  }
  // The alphas of the shown, drawn pictures since the mark, by sprite number.
  std::vector<int32_t> DrawnAlphas() const {
    std::vector<int32_t> alphas;
    for (const auto& [number, sprite] : m_sprites.m_map)
      if (sprite->show && sprite->alpha != kUndrawn) alphas.push_back(sprite->alpha);
    return alphas;
  }

  static constexpr int32_t kUndrawn = -1000;
};

// A player over a FLAT file with its own replacement lists.
struct PlayerWorld : FlatServices {
  partsengine::CFlatProxyData m_proxy{&m_sprites};
  partsengine::CFlatView* m_player = nullptr;
  RefPtr<partsengine::CFlatData> m_data;

  explicit PlayerWorld(const FlatFile& file) {
    m_data = Read(file);
    m_player = new partsengine::CFlatView(&m_sprites, &m_sounds, &m_proxy);
    m_player->SetData(m_data.get());
  }
  ~PlayerWorld() {
    m_player->Release();
    m_data = nullptr;
  }
  partsengine::CFlatLayerView& Root() { return *m_player->GetRootView(); }
  // Adds the time, marks the pictures and runs one update; the drawn frames' alphas come back.
  std::vector<int32_t> Step(int32_t ms) {
    m_player->AddTime(ms);
    MarkUndrawn();
    m_player->Update();
    return DrawnAlphas();
  }
};

}  // namespace omrtest
