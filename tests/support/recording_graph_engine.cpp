// The recording graph engine.
#include "support/recording_graph_engine.h"

#include <cstring>
#include <string_view>

namespace omrtest {

namespace {

// Logs graph calls as text and answers them from what the test has set. Buffers, textures and
// viewports keep a reference to the engine and log through its Record, so one list shows the order
// of calls across objects. They start with one reference and delete themselves when Release
// reaches zero, updating the engine's counters first, so the engine must outlive them. Args writes
// the argument part of a call: {640, 480, true} becomes "(640,480,1)".
std::string Args(std::initializer_list<int64_t> values) {
  std::string text = "(";
  bool first = true;
  for (int64_t v : values) {
    if (!first) text += ",";
    text += std::to_string(v);
    first = false;
  }
  return text + ")";
}

}  // namespace

/* ===== objects ===== */

int RecordingVertexBuffer::Release() {
  // The result of the atomic decrement is kept in a local: just one caller can see zero, and the
  // object may be gone by the time the count is returned.
  int count = --m_refs;
  if (count == 0) {
    m_engine.Record("VertexBuffer.Release");
    // Keeps tests from following a pointer to a deleted buffer. If a newer buffer was made since,
    // the pointer belongs to that one and stays.
    if (m_engine.m_lastVertexBuffer == this) m_engine.m_lastVertexBuffer = nullptr;
    --m_engine.m_liveObjects;
    delete this;
  }
  return count;
}

// Logs the vertex count, then the codes, then the flag: 4 vertices with codes 0 and 3 and flag 1
// give "VertexBuffer.CreateDynamic(4,0,3,1)". The codes are stored even when the call is made to
// fail.
bool RecordingVertexBuffer::CreateDynamic(int32_t vertexCount, const int32_t* codes,
                                          int32_t codeCount, int32_t userFlag) {
  m_codes.assign(codes, codes + codeCount);
  std::string args = "(" + std::to_string(vertexCount);
  for (int32_t c : m_codes) args += "," + std::to_string(c);
  if (!m_engine.Record("VertexBuffer.CreateDynamic" + args + "," + std::to_string(userFlag) + ")"))
    return false;
  m_count = vertexCount;
  // A vertex takes 28 bytes here whatever the codes say, so 4 vertices give 112 bytes. Zero
  // vertices leave the vector empty, and IsCreated then answers false.
  m_bytes.assign(size_t(vertexCount) * 28, 0);
  return true;
}

// Keeps neither data nor count, so IsCreated does not change through this call.
bool RecordingVertexBuffer::CreateStatic(int32_t, const int32_t*, int32_t, const void*) {
  return m_engine.Record("VertexBuffer.CreateStatic");
}
void RecordingVertexBuffer::Destroy() { m_bytes.clear(); }
void* RecordingVertexBuffer::Lock() {
  // The caller writes straight into m_bytes, where a test can read the vertices afterwards.
  // CreateDynamic, Destroy and the last Release end the pointer's life.
  return m_engine.Record("VertexBuffer.Lock") ? m_bytes.data() : nullptr;
}
bool RecordingVertexBuffer::Unlock() { return m_engine.Record("VertexBuffer.Unlock"); }
bool RecordingVertexBuffer::Bind() { return m_engine.Record("VertexBuffer.Bind"); }
bool RecordingVertexBuffer::DrawTriangleList(int32_t, int32_t) {
  return m_engine.Record("VertexBuffer.DrawTriangleList");
}
bool RecordingVertexBuffer::DrawIndexedTriangleList(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return m_engine.Record("VertexBuffer.DrawIndexedTriangleList");
}
bool RecordingVertexBuffer::DrawTriangleStrip() {
  return m_engine.Record("VertexBuffer.DrawTriangleStrip");
}
bool RecordingVertexBuffer::DrawLineList() { return m_engine.Record("VertexBuffer.DrawLineList"); }

int RecordingTexture::Release() {
  int count = --m_refs;
  if (count == 0) {
    m_engine.Record("Texture.Release");
    --m_engine.m_liveObjects;
    delete this;
  }
  return count;
}
bool RecordingTexture::Create(ISurface* surface, bool mipmap) {
  const int32_t w = surface ? surface->GetWidth() : 0, h = surface ? surface->GetHeight() : 0;
  // Cleared up front, so a failed Create leaves the texture not created even if it was before; its
  // old surface and size stay.
  m_created = false;
  // Record runs before the surface check, so a null surface is logged too, as size 0 × 0.
  if (!m_engine.Record("Texture.Create" + Args({w, h, mipmap})) || !surface) return false;
  m_surface = surface;
  m_width = w;
  m_height = h;
  m_mipmap = mipmap;
  m_created = true;
  m_generation = m_engine.m_deviceGeneration;
  return true;
}
bool RecordingTexture::IsCreated() {
  // ReleaseDeviceObjects raises the engine's generation, which outdates existing textures without
  // a list of them. A new Create takes the current number and makes the texture valid again.
  return m_created && m_generation == m_engine.m_deviceGeneration;
}
bool RecordingTexture::SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) {
  return m_engine.Record("Texture.SetToStage" + Args({stage, filter, ignored, clamp}));
}

int RecordingRenderTexture::Release() {
  int count = --m_refs;
  if (count == 0) {
    m_engine.Record("RenderTexture.Release");
    --m_engine.m_liveObjects;
    delete this;
  }
  return count;
}
// Stores no size, so a render texture made this way still reports not created.
bool RecordingRenderTexture::Create(ISurface*, bool) {
  return m_engine.Record("RenderTexture.CreateFromSurface");
}
bool RecordingRenderTexture::Create(int32_t width, int32_t height, int32_t count,
                                    int32_t formatKind, int32_t multisample, bool depth) {
  if (!m_engine.Record("RenderTexture.Create" +
                       Args({width, height, count, formatKind, multisample, depth})))
    return false;
  m_width = width;
  m_height = height;
  return true;
}
bool RecordingRenderTexture::SetToStage(int32_t stage, int32_t filter, int32_t ignored,
                                        bool clamp) {
  return m_engine.Record("RenderTexture.SetToStage" + Args({stage, filter, ignored, clamp}));
}
bool RecordingRenderTexture::Begin() { return m_engine.Record("RenderTexture.Begin"); }
bool RecordingRenderTexture::End() { return m_engine.Record("RenderTexture.End"); }

int RecordingViewport::Release() {
  int count = --m_refs;
  if (count == 0) {
    m_engine.Record("Viewport.Release");
    --m_engine.m_liveObjects;
    delete this;
  }
  return count;
}
bool RecordingViewport::Begin() { return m_engine.Record("Viewport.Begin"); }
bool RecordingViewport::End() { return m_engine.Record("Viewport.End"); }
void RecordingViewport::Set(int32_t x, int32_t y, int32_t width, int32_t height, float minZ,
                            float maxZ) {
  // The result is ignored: the values below are stored even when the test makes this name fail.
  // The depth range is kept but not logged.
  m_engine.Record("Viewport.Set" + Args({x, y, width, height}));
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  m_minZ = minZ;
  m_maxZ = maxZ;
}

/* ===== the engine ===== */

RecordingGraphEngine::~RecordingGraphEngine() = default;

// Logs first and checks afterwards, so a call that fails on purpose still appears in the list.
// With "SetBlendMode" in m_failing all its calls fail, with "SetBlendMode(2)" just that one.
bool RecordingGraphEngine::Record(const std::string& call) {
  m_calls.push_back(call);
  // A failing name matches with or without its arguments.
  std::string bare = call.substr(0, call.find('('));
  return m_failing.count(call) == 0 && m_failing.count(bare) == 0;
}

// Does not look at m_failing: the answer is the flag handed in.
bool RecordingGraphEngine::Ask(const char* name, bool answer) {
  m_calls.push_back(name);
  return answer;
}

std::vector<std::string> RecordingGraphEngine::Actions() const {
  std::vector<std::string> actions;
  for (const std::string& call : m_calls) {
    std::string_view name = call;
    bool question = false;
    // Compares the start of the logged text, so "IsDeviceLost" goes and "Texture.Create(8,8,0)"
    // stays. A newly recorded action must not begin with one of these words, or it vanishes from
    // the result.
    for (std::string_view prefix : {"Is", "Any", "Get", "Needs", "Supports"})
      question = question || name.substr(0, prefix.size()) == prefix;
    if (!question) actions.push_back(call);
  }
  return actions;
}

bool RecordingGraphEngine::Initialize() {
  if (!Record("Initialize")) return false;
  m_initialized = true;
  return true;
}

bool RecordingGraphEngine::SetBackBufferSize(int32_t width, int32_t height) {
  if (!Record("SetBackBufferSize" + Args({width, height}))) return false;
  m_backBufferWidth = width;
  m_backBufferHeight = height;
  return true;
}

// Ends the lost state but leaves the generation alone, so textures from before the release need a
// new Create.
bool RecordingGraphEngine::RestoreDeviceObjects() {
  if (!Record("RestoreDeviceObjects")) return false;
  m_deviceLost = false;
  return true;
}

// Logged like the other factories, but there is no index buffer object behind it.
IIndexBuffer* RecordingGraphEngine::CreateIndexBuffer() {
  Record("CreateIndexBuffer");
  return nullptr;
}

// The caller owns the new object's first reference. m_created just grows, while m_liveObjects
// drops again at the last Release, so a remainder shows objects still held.
IRenderTexture* RecordingGraphEngine::CreateRenderTexture() {
  if (!Record("CreateRenderTexture")) return nullptr;
  ++m_created;
  ++m_liveObjects;
  return new RecordingRenderTexture(*this);
}

ITexture* RecordingGraphEngine::CreateTexture() {
  if (!Record("CreateTexture")) return nullptr;
  ++m_created;
  ++m_liveObjects;
  return new RecordingTexture(*this);
}

IVertexBuffer* RecordingGraphEngine::CreateVertexBuffer() {
  if (!Record("CreateVertexBuffer")) return nullptr;
  ++m_created;
  ++m_liveObjects;
  // Borrowed, without a reference of its own; the buffer's last Release resets it.
  m_lastVertexBuffer = new RecordingVertexBuffer(*this);
  return m_lastVertexBuffer;
}

IViewport* RecordingGraphEngine::CreateViewport() {
  if (!Record("CreateViewport")) return nullptr;
  ++m_created;
  ++m_liveObjects;
  return new RecordingViewport(*this);
}

bool RecordingGraphEngine::Clear(uint32_t argb) { return Record("Clear" + Args({argb})); }

bool RecordingGraphEngine::CaptureScreen(ISurface* surface) {
  // Logged before the surface is checked, so refused captures appear too.
  if (!Record("CaptureScreen") || !surface || surface->GetBitsPerPixel() != 32) return false;
  for (int32_t y = 0; y < surface->GetHeight(); ++y) {
    // The address is fetched anew for each row, so the surface's row spacing does not matter.
    uint8_t* row = surface->GetPixelAddress(0, y);
    for (int32_t x = 0; x < surface->GetWidth(); ++x) std::memcpy(row + 4 * x, &m_captureColour, 4);
  }
  return true;
}

bool RecordingGraphEngine::SetTransformedSpriteShader(int32_t textured, bool flagB,
                                                      bool alphaBlending, bool flagD,
                                                      int32_t backBufferSize, uint32_t color) {
  // The colour is logged as a signed number: 0xFFFFFFFF appears as -1 here, whereas Clear logs the
  // same value as 4294967295.
  return Record("SetTransformedSpriteShader" +
                Args({textured, flagB, alphaBlending, flagD, backBufferSize, int32_t(color)}));
}
bool RecordingGraphEngine::SetBlendMode(int32_t mode) {
  return Record("SetBlendMode" + Args({mode}));
}
bool RecordingGraphEngine::SetDepthTest(bool enable) {
  return Record("SetDepthTest" + Args({enable}));
}
bool RecordingGraphEngine::SetDepthWrite(bool enable) {
  return Record("SetDepthWrite" + Args({enable}));
}
bool RecordingGraphEngine::BeginBicubicShader(int32_t a, int32_t b, int32_t width, int32_t height) {
  return Record("BeginBicubicShader" + Args({a, b, width, height}));
}

}  // namespace omrtest
