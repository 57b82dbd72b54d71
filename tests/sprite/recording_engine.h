// A graph engine for the transition and sprite tests: render textures and vertex buffers that
// record what they were made with and hold their locked vertices in memory; the rest is the
// device-less fake's.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_graph_engine.h"

// Their own namespace: the shared recording engine's classes carry the same names.
namespace omrtest::sprite {

// Gives drawing code a graph engine without a device, then lets a test read what was asked of it.
// The engine owns the render textures, textures and vertex buffers it makes and hands out bare
// pointers; their Release only lowers a count, so an object can still be read after its last
// reference has gone. Textures and buffers write into the engine's one string log, which keeps the
// calls of different objects in order. Locking a buffer also leaves its address in the engine, and
// public flags make chosen calls fail.
class RecordingRenderTexture : public IRenderTexture {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  bool Create(ISurface*, bool) override { return false; }
  bool Create(int32_t width, int32_t height, int32_t count, int32_t format, int32_t multisample,
              bool depth) override {
    // The arguments are kept even when m_createWorks is false, so a test can read what a refused
    // call asked for.
    m_width = width, m_height = height, m_count = count, m_format = format;
    m_multisample = multisample, m_depth = depth;
    return m_createWorks;
  }
  void Destroy() override {}
  bool IsCreated() override { return m_width > 0; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return true; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetTextureWidth() override { return m_width; }
  int32_t GetTextureHeight() override { return m_height; }
  bool SetToStage(int32_t, int32_t, int32_t, bool) override { return true; }
  bool Begin() override { return ++m_begins, true; }
  bool End() override { return ++m_ends, true; }
  bool UnbindStage(int32_t) override { return true; }
  bool CopyToSurface(ISurface*) override { return false; }

  int m_refCount = 1;
  bool m_createWorks = true;
  int32_t m_width = 0, m_height = 0, m_count = 0, m_format = 0, m_multisample = 0;
  bool m_depth = false;
  int m_begins = 0, m_ends = 0;
};

// A texture of a surface's size that records its stage binds.
class RecordingTexture : public ITexture {
 public:
  // The size is read once, here, so the surface must not be null and a later change of its size is
  // not followed.
  RecordingTexture(ISurface* surface, std::vector<std::string>* log)
      : m_width(surface->GetWidth()), m_height(surface->GetHeight()), m_log(log) {}
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  bool Create(ISurface*, bool) override { return true; }
  void Destroy() override {}
  bool IsCreated() override { return true; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return true; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetTextureWidth() override { return m_width; }
  int32_t GetTextureHeight() override { return m_height; }
  bool SetToStage(int32_t stage, int32_t filter, int32_t, bool) override {
    // Gives for example "stage 0 1"; Draws() leaves these entries out.
    m_log->push_back("stage " + std::to_string(stage) + " " + std::to_string(filter));
    return true;
  }
  // Starts at 0, unlike the buffers and targets, because GetCachedTexture adds a reference for
  // each request, the first included.
  int m_refCount = 0;
  int32_t m_width, m_height;
  std::vector<std::string>* m_log;
};

class RecordingVertexBuffer : public IVertexBuffer {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override { return --m_refCount; }
  // Needs a count that is not negative and codeCount readable codes. A second call replaces the
  // codes and zeroes the vertices again.
  bool CreateDynamic(int32_t count, const int32_t* codes, int32_t codeCount,
                     int32_t userFlag) override {
    m_codes.assign(codes, codes + codeCount);
    m_userFlag = userFlag;
    m_vertexCount = count;
    // A fixed 28 bytes per vertex whatever the codes say: 6 vertices give 168 bytes. A format of
    // another size needs an override that sizes the memory again.
    m_bytes.assign(size_t(count) * 28, 0);
    return true;
  }
  bool CreateStatic(int32_t, const int32_t*, int32_t, const void*) override { return false; }
  void Destroy() override {}
  bool IsCreated() override { return m_vertexCount > 0; }
  void* Lock() override {
    // Noted before the result is chosen, so a lock that fails is recorded too.
    if (m_lastLocked) *m_lastLocked = this;
    // The same memory is given at each lock and Unlock leaves it alone, so the vertices can be
    // read after the frame, until the next CreateDynamic.
    return m_lockWorks ? m_bytes.data() : nullptr;
  }
  bool Unlock() override { return ++m_unlocks, true; }
  int32_t GetVertexCount() override { return m_vertexCount; }
  bool Bind() override { return m_log->push_back("bind"), true; }
  // Start is a vertex and the second number a triangle count: the second sprite's quad alone is
  // "draw 6 2".
  bool DrawTriangleList(int32_t start, int32_t triangles) override {
    m_log->push_back("draw " + std::to_string(start) + " " + std::to_string(triangles));
    return true;
  }
  bool DrawIndexedTriangleList(int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return true;
  }
  bool DrawTriangleStrip() override { return true; }
  bool DrawLineList() override { return true; }
  bool IsFilled() override { return m_vertexCount > 0; }

  RecordingVertexBuffer(std::vector<std::string>* log, RecordingVertexBuffer** lastLocked)
      : m_log(log), m_lastLocked(lastLocked) {}
  // Both pointers are borrowed from the engine and must outlive the buffer. The log must not be
  // null; m_lastLocked may be.
  std::vector<std::string>* m_log;
  RecordingVertexBuffer** m_lastLocked;
  // The 1 is the reference of whoever called CreateVertexBuffer.
  int m_refCount = 1;
  std::vector<int32_t> m_codes;
  int32_t m_userFlag = 0, m_vertexCount = 0;
  std::vector<uint8_t> m_bytes;
  bool m_lockWorks = true;
  int m_unlocks = 0;
};

class RecordingEngine : public FakeGraphEngine {
 public:
  IRenderTexture* CreateRenderTexture() override {
    if (!m_giveTargets) return nullptr;
    // The vector holds pointers, so its growth does not move targets already handed out.
    m_targets.push_back(std::make_unique<RecordingRenderTexture>());
    return m_targets.back().get();
  }
  IVertexBuffer* CreateVertexBuffer() override {
    if (!m_giveBuffers) return nullptr;
    // The buffer keeps the addresses of two engine members, so the engine must stay where it is
    // while its buffers are in use.
    m_buffers.push_back(std::make_unique<RecordingVertexBuffer>(&m_log, &m_lastLocked));
    return m_buffers.back().get();
  }
  bool ClearAll(uint32_t argb, float) override { return m_clears.push_back(argb), true; }
  int32_t GetMultisampleLevel() override { return 2; }
  bool NeedsHalfPixelOffset() override { return m_halfPixel; }

  bool Initialize() override { return true; }
  // The listener is stored without a reference, and adding it twice lists it twice.
  bool AddListener(IDXPlugin* listener) override { return m_listeners.push_back(listener), true; }
  bool RemoveListener(IDXPlugin* listener) override {
    // Takes out every entry equal to the listener; one that was not listed still gives true.
    std::erase(m_listeners, listener);
    return true;
  }
  void ResetRenderState() override { m_log.push_back("reset"); }
  // One texture per surface and mip-map flag, as the engine's cache gives them.
  ITexture* GetCachedTexture(ISurface* surface, bool mipmap) override {
    // Counted before the refusal below, so failed requests show up as well.
    ++m_textureRequests;
    if (!m_giveTextures) return nullptr;
    // The first request for a key makes an empty entry, which the next line fills. One surface
    // asked for with both flags gives two textures.
    auto& texture = m_textures[{surface, mipmap}];
    if (!texture) texture = std::make_unique<RecordingTexture>(surface, &m_log);
    texture->AddRef();
    return texture.get();
  }
  bool SetSpriteShader(int32_t, bool quad, int32_t filter, bool alpha, uint32_t multiply,
                       uint32_t add, bool, bool clip, float, float, float, float, float, float,
                       int32_t, int32_t) override {
    // Flags are written as 0 or 1, and the entry is made before the result is known, so a refused
    // set-up is in the log too.
    m_log.push_back("shader " + std::to_string(quad) + " " + std::to_string(filter) + " " +
                    std::to_string(alpha) + " " + std::to_string(multiply) + " " +
                    std::to_string(add) + " " + std::to_string(clip));
    // Fails for every filter when m_shaderWorks is false, otherwise just for the filters in
    // m_failingFilters.
    return m_shaderWorks && m_failingFilters.count(filter) == 0;
  }
  // The draws, binds and state calls in order, and only those.
  std::vector<std::string> Draws() const {
    // rfind with position 0 tests how an entry begins, so "draw 0 6" passes while "shader",
    // "stage" and "reset" entries drop out. The log itself is not changed.
    std::vector<std::string> draws;
    for (const std::string& entry : m_log)
      if (entry.rfind("draw", 0) == 0 || entry == "bind" || entry.rfind("plug-in", 0) == 0)
        draws.push_back(entry);
    return draws;
  }

  bool m_giveBuffers = true;
  bool m_giveTextures = true;
  // Null until the first Lock; points into m_buffers, which owns the buffer.
  RecordingVertexBuffer* m_lastLocked = nullptr;
  bool m_shaderWorks = true;
  std::set<int32_t> m_failingFilters;  // draw filters whose shader set-up fails
  int m_textureRequests = 0;
  std::vector<std::string> m_log;
  std::vector<IDXPlugin*> m_listeners;
  std::map<std::pair<ISurface*, bool>, std::unique_ptr<RecordingTexture>> m_textures;
  bool m_giveTargets = true;
  bool m_halfPixel = false;
  std::vector<uint32_t> m_clears;
  std::vector<std::unique_ptr<RecordingRenderTexture>> m_targets;
  std::vector<std::unique_ptr<RecordingVertexBuffer>> m_buffers;
};

}  // namespace omrtest::sprite
