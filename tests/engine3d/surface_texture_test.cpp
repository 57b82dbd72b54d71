// Surface textures over a recording engine: sharing by surface, device textures made all at once
// or one a call, made again after the engine lost them, refused ones, purges and clears, and
// gets racing from worker threads.
#include "engine3d/render/surface_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/engine3d/resource_fakes.h"
#include "support/recording_graph_engine.h"

namespace {

using murlengine::CSurfaceTexture;
using murlengine::CSurfaceTextureList;
using murlengine::CSurfaceTextureManager;

// Counts its references (starting with the test's one).
class CountedSurface : public omrtest::DepthSurface {
 public:
  explicit CountedSurface(int size) : DepthSurface(size, size, 32, true, true) {}
  int AddRef() override { return ++m_refs; }
  int Release() override { return --m_refs; }
  std::atomic<int> m_refs{1};
};

class SurfaceTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int size = 1; size <= 3; ++size)
      m_surfaces.push_back(std::make_unique<CountedSurface>(size));
  }
  CountedSurface& Surface(int i) { return *m_surfaces[size_t(i)]; }
  int Creates() const {
    return int(
        std::count_if(m_engine.m_calls.begin(), m_engine.m_calls.end(),
                      [](const std::string& c) { return c.rfind("Texture.Create", 0) == 0; }));
  }

  omrtest::RecordingGraphEngine m_engine;  // outlives the manager's device textures
  std::vector<std::unique_ptr<CountedSurface>> m_surfaces;
  CSurfaceTextureManager m_manager;
};

TEST_F(SurfaceTextureTest, OneTexturePerSurfaceMadeOneACall) {
  CSurfaceTexture* a = m_manager.Get(&Surface(0));
  CSurfaceTexture* again = m_manager.Get(&Surface(0));
  EXPECT_EQ(a, again);
  EXPECT_EQ(a->GetRefCount(), 3);
  EXPECT_EQ(Surface(0).m_refs, 2);  // the map's key
  CSurfaceTexture* b = m_manager.Get(&Surface(1));
  CSurfaceTexture* c = m_manager.Get(&Surface(2));
  EXPECT_FALSE(m_manager.IsReady());
  for (int call = 1; call <= 3; ++call) {
    SCOPED_TRACE(call);
    EXPECT_EQ(m_manager.IsReady(), false);
    EXPECT_TRUE(m_manager.CreateTextures(&m_engine, true));
    EXPECT_EQ(Creates(), call);
  }
  EXPECT_TRUE(m_manager.IsReady());
  EXPECT_TRUE(m_manager.CreateTextures(&m_engine, true));
  EXPECT_EQ(Creates(), 3);  // nothing left to make
  auto* device = static_cast<omrtest::RecordingTexture*>(a->GetTexture());
  EXPECT_EQ(device->m_surface, &Surface(0));
  EXPECT_TRUE(device->m_mipmap);

  // The engine lost its device objects: every entry is pending and all come back in one call.
  m_engine.ReleaseDeviceObjects();
  EXPECT_FALSE(m_manager.IsReady());
  EXPECT_FALSE(a->IsReady());
  EXPECT_TRUE(m_manager.CreateTextures(&m_engine, false));
  EXPECT_EQ(Creates(), 6);
  EXPECT_TRUE(m_manager.IsReady());
  EXPECT_TRUE(a->IsReady() && b->IsReady() && c->IsReady());
  for (CSurfaceTexture* t : {a, again, b, c}) t->Release();
}

TEST_F(SurfaceTextureTest, ARefusedTextureDoesNotHoldTheOthersOrReadiness) {
  for (int i = 0; i < 3; ++i) m_manager.Get(&Surface(i))->Release();
  m_engine.m_failing.insert("Texture.Create(2,2,1)");
  EXPECT_FALSE(m_manager.CreateTextures(&m_engine, false));
  EXPECT_EQ(Creates(), 3);           // the walk went on past it
  EXPECT_TRUE(m_manager.IsReady());  // a refused entry does not hold loading for good
  m_engine.m_calls.clear();
  EXPECT_FALSE(m_manager.CreateTextures(&m_engine, false));
  // Only the refused one is tried again: its old object goes, a new one is asked for.
  EXPECT_EQ(m_engine.Actions(), (std::vector<std::string>{"Texture.Release", "CreateTexture",
                                                          "Texture.Create(2,2,1)"}));
  m_engine.m_failing.clear();
  EXPECT_TRUE(m_manager.CreateTextures(&m_engine, false));
  EXPECT_TRUE(m_manager.IsReady());
  // Once it is made, losing it holds readiness again until it is made anew.
  m_engine.ReleaseDeviceObjects();
  EXPECT_FALSE(m_manager.IsReady());
}

TEST_F(SurfaceTextureTest, PurgeDropsOnlyUnheldEntriesAndClearDropsAll) {
  CSurfaceTexture* held = m_manager.Get(&Surface(0));
  m_manager.Get(&Surface(1))->Release();
  CSurfaceTextureList list;
  list.Resize(2);
  CSurfaceTexture* listed = m_manager.Get(&Surface(2));
  list.Set(1, listed);
  listed->Release();
  m_manager.Purge();
  EXPECT_EQ(m_manager.GetCount(), 2u);
  EXPECT_EQ(Surface(1).m_refs, 1);  // its key released with it
  EXPECT_EQ(Surface(0).m_refs, 2);
  list.Resize(0);
  m_manager.Purge();
  EXPECT_EQ(m_manager.GetCount(), 1u);
  EXPECT_EQ(Surface(2).m_refs, 1);
  // Clear lets every key go; a texture still held lives on.
  m_manager.Clear();
  EXPECT_EQ(Surface(0).m_refs, 1);
  EXPECT_EQ(held->GetRefCount(), 1);
  held->Release();
}

TEST_F(SurfaceTextureTest, ListReadiness) {
  CSurfaceTextureList list;
  list.Resize(3);
  EXPECT_TRUE(list.IsReady());  // only empty slots
  CSurfaceTexture* t = m_manager.Get(&Surface(0));
  list.Set(2, t);
  EXPECT_EQ(t->GetRefCount(), 3);
  EXPECT_FALSE(list.IsReady());
  ASSERT_TRUE(m_manager.CreateTextures(&m_engine, false));
  EXPECT_TRUE(list.IsReady());
  list.Set(2, nullptr);
  EXPECT_EQ(t->GetRefCount(), 2);
  t->Release();
}

TEST_F(SurfaceTextureTest, GetsFromWorkersShareOneTexturePerSurface) {
  constexpr int kThreads = 4, kRounds = 200;
  std::vector<std::thread> workers;
  std::vector<std::vector<CSurfaceTexture*>> got(kThreads);
  for (int w = 0; w < kThreads; ++w)
    workers.emplace_back([&, w] {
      for (int r = 0; r < kRounds; ++r) got[size_t(w)].push_back(m_manager.Get(&Surface(r % 3)));
    });
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(m_manager.GetCount(), 3u);
  for (auto& list : got)
    for (size_t r = 0; r < list.size(); ++r) {
      EXPECT_EQ(list[r], got[0][r]);
      list[r]->Release();
    }
  m_manager.Purge();
  EXPECT_EQ(m_manager.GetCount(), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Surface(i).m_refs, 1);
}

}  // namespace
