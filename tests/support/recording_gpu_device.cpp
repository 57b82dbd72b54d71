// The recording GPU device.
#include "support/recording_gpu_device.h"

#include <algorithm>
#include <cstring>

namespace omrtest {

using platform::GpuId;

// Implements the device as a table of records. The create calls check their arguments, fill an
// Object and pass it to Add, which hands out the id that later binds and reads look up. OpenDevice
// has to succeed before objects can be made, and CloseDevice empties the table, so ids do not
// survive a reopen. Create calls are counted before their arguments are checked, so refused ones
// count too.
int RecordingGpuDevice::Count(const std::string& call) const {
  auto it = m_counts.find(call);
  return it == m_counts.end() ? 0 : it->second;
}

const RecordingGpuDevice::Object* RecordingGpuDevice::Find(GpuId id) const {
  auto it = m_objects.find(id);
  return it == m_objects.end() ? nullptr : &it->second;
}

int RecordingGpuDevice::Live(const std::string& kind) const {
  int count = 0;
  for (const auto& [id, object] : m_objects) count += object.kind == kind;
  return count;
}

// Ids keep rising across reopens, so an id from a closed device cannot match a newer object. While
// the device is closed the object is dropped and the answer is 0.
GpuId RecordingGpuDevice::Add(Object object) {
  if (!m_open) return 0;
  GpuId id = m_nextId++;
  m_objects.emplace(id, std::move(object));
  return id;
}

bool RecordingGpuDevice::Attach(platform::Window& window) {
  Note("Attach");
  return m_attached = window.IsCreated();
}

void RecordingGpuDevice::Detach() {
  CloseDevice();
  m_attached = false;
}

// Closes an open device before checking anything, so a refused reopen leaves it closed. It
// attaches the window itself when needed, which also counts as an "Attach". Success selects target
// 0 and a viewport over the full size.
bool RecordingGpuDevice::OpenDevice(platform::Window& window, int32_t width, int32_t height,
                                    int32_t samples) {
  Note("OpenDevice");
  CloseDevice();
  if (!m_attached && !Attach(window)) return false;
  if (width < 1 || height < 1 || samples < 1) return false;
  m_open = true;
  openedSamples = samples;
  m_target = 0;
  m_viewport = {0, 0, float(width), float(height), 0, 1};
  return true;
}

// Counted just when a device was open, so the first OpenDevice adds no "CloseDevice".
void RecordingGpuDevice::CloseDevice() {
  if (!m_open) return;
  Note("CloseDevice");
  m_objects.clear();
  m_cleared.clear();
  m_open = false;
}

bool RecordingGpuDevice::SupportsSamples(platform::GpuFormat, int32_t samples) {
  Note("SupportsSamples");
  // A power of two has a single bit set: with maxSamples 4, 2 & 1 is 0 and passes, while 3 & 2 is
  // 2 and fails.
  return samples == 1 || (samples > 1 && samples <= maxSamples && (samples & (samples - 1)) == 0);
}

GpuId RecordingGpuDevice::CreateBuffer(platform::GpuBufferKind, platform::GpuUsage usage,
                                       int32_t bytes, const void* data) {
  Note("CreateBuffer");
  // An immutable buffer has to bring its data along; other usages may start out as zeros.
  if (bytes < 1 || (usage == platform::GpuUsage::kImmutable && !data)) return 0;
  Object buffer{"buffer"};
  buffer.usage = usage;
  buffer.bytes.assign(size_t(bytes), 0);
  if (data) std::memcpy(buffer.bytes.data(), data, size_t(bytes));
  return Add(std::move(buffer));
}

// Points straight into the stored bytes, so writes show up in Find at once, before UnmapBuffer.
// The pointer holds until the object is destroyed or the device closes.
void* RecordingGpuDevice::MapBuffer(GpuId id) {
  Note("MapBuffer");
  auto it = m_objects.find(id);
  if (it == m_objects.end() || it->second.usage != platform::GpuUsage::kDynamic) return nullptr;
  return it->second.bytes.data();
}

bool RecordingGpuDevice::UnmapBuffer(GpuId id) { return Bind("UnmapBuffer", id); }

bool RecordingGpuDevice::UpdateBuffer(GpuId id, const void* data) {
  Note("UpdateBuffer");
  auto it = m_objects.find(id);
  if (it == m_objects.end() || !data) return false;
  // The length comes from the buffer's creation, so data must hold at least that many bytes.
  std::memcpy(it->second.bytes.data(), data, it->second.bytes.size());
  return true;
}

GpuId RecordingGpuDevice::CreateTexture(int32_t width, int32_t height, int32_t levels,
                                        const platform::GpuLevel* data) {
  Note("CreateTexture");
  if (width < 1 || height < 1 || levels < 1 || !data) return 0;
  Object texture{"texture"};
  texture.width = width;
  texture.height = height;
  for (int32_t i = 0; i < levels; ++i) {
    // Each level halves both sides but never below 1: 8 × 2 is followed by 4 × 1, 2 × 1 and 1 × 1.
    int32_t w = std::max(1, width >> i), h = std::max(1, height >> i);
    std::vector<uint8_t> level(size_t(w) * size_t(h) * 4);
    // Copied row by row, as the source pitch may exceed the w * 4 bytes that the packed level
    // keeps.
    for (int32_t y = 0; y < h; ++y)
      std::memcpy(&level[size_t(y) * size_t(w) * 4],
                  static_cast<const uint8_t*>(data[i].data) + int64_t(y) * data[i].pitch,
                  size_t(w) * 4);
    texture.levels.push_back(std::move(level));
  }
  return Add(std::move(texture));
}

GpuId RecordingGpuDevice::CreateRenderTarget(int32_t width, int32_t height, platform::GpuFormat,
                                             int32_t samples) {
  Note("CreateRenderTarget");
  if (width < 1 || height < 1 || failRenderTargets) return 0;
  Object target{"target"};
  target.width = width;
  target.height = height;
  target.samples = samples;
  return Add(std::move(target));
}

GpuId RecordingGpuDevice::CreateShader(platform::GpuStage, const void* code, int32_t bytes) {
  Note("CreateShader");
  if (!code || bytes < 1) return 0;
  Object shader{"shader"};
  shader.bytes.assign(static_cast<const uint8_t*>(code), static_cast<const uint8_t*>(code) + bytes);
  return Add(std::move(shader));
}

GpuId RecordingGpuDevice::CreateInputLayout(const int32_t* codes, int32_t count) {
  Note("CreateInputLayout");
  if (!codes || count < 1) return 0;
  // One code outside 0 to 11 refuses the whole layout.
  for (int32_t i = 0; i < count; ++i)
    if (codes[i] < 0 || codes[i] > 11) return 0;
  Object layout{"layout"};
  layout.codes.assign(codes, codes + count);
  return Add(std::move(layout));
}

GpuId RecordingGpuDevice::CreateBlendState(const platform::GpuBlendDesc& desc) {
  Note("CreateBlendState");
  Object state{"blend"};
  state.blend = desc;
  return Add(std::move(state));
}
GpuId RecordingGpuDevice::CreateDepthState(const platform::GpuDepthDesc&) {
  Note("CreateDepthState");
  return Add({"depth"});
}
GpuId RecordingGpuDevice::CreateRasterState(const platform::GpuRasterDesc&) {
  Note("CreateRasterState");
  return Add({"raster"});
}
GpuId RecordingGpuDevice::CreateSamplerState(const platform::GpuSamplerDesc&) {
  Note("CreateSamplerState");
  return Add({"sampler"});
}

void RecordingGpuDevice::Destroy(GpuId id) {
  Note("Destroy");
  m_objects.erase(id);
}

// Id 0 passes Bind and selects the back buffer; a refused id leaves the current target in place.
bool RecordingGpuDevice::SetTarget(GpuId target) {
  if (!Bind("SetTarget", target)) return false;
  m_target = target;
  return true;
}

void RecordingGpuDevice::SetViewport(const platform::GpuViewport& viewport) {
  Note("SetViewport");
  m_viewport = viewport;
}

bool RecordingGpuDevice::ClearColor(const float rgba[4]) {
  if (!Call("ClearColor")) return false;
  uint32_t color = 0;
  // Red ends up in the top byte and alpha in the lowest, with 0.5 added for rounding: {1, 0.5, 0,
  // 1} gives 0xFF8000FF. Components have to lie in 0 to 1.
  for (int i = 0; i < 4; ++i) color = color << 8 | uint32_t(rgba[i] * 255.0f + 0.5f);
  m_cleared[m_target] = color;
  return true;
}

// A target that was not cleared answers 0, the same as one cleared to transparent black.
uint32_t RecordingGpuDevice::ClearedColor(GpuId target) const {
  auto it = m_cleared.find(target);
  return it == m_cleared.end() ? 0 : it->second;
}

// Every pixel reads as the target's last clear colour.
bool RecordingGpuDevice::ReadTarget(GpuId id, uint8_t* out, int32_t pitch) {
  Note("ReadTarget");
  const Object* target = Find(id);
  // The back buffer, id 0, has no entry in the table, so it is refused here.
  if (!target || target->kind != "target" || !out) return false;
  uint32_t color = ClearedColor(id);
  // The shift runs 24, 16, 8, 0, which writes red first: 0xFF8000FF becomes FF 80 00 FF. Bytes
  // between the row's end and the pitch stay untouched.
  for (int32_t y = 0; y < target->height; ++y)
    for (int32_t x = 0; x < target->width; ++x)
      for (int b = 0; b < 4; ++b)
        out[int64_t(y) * pitch + x * 4 + b] = uint8_t(color >> (24 - 8 * b));
  return true;
}

}  // namespace omrtest
