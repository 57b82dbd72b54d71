// Key-frame lists: the key frames of one animated value, evaluated at a time on the motion clock,
// with a stack of saved sets, and their binary record.
//
// Record of a list (little-endian):
//   int32 N, then N key-frame records (the current key frames);
//   int32 M, then M saved states, bottom of the stack first, each int32 count and its records.
// Record of a key frame:
//   name pattern (bytes, NUL), easing name (bytes, NUL),
//   value begin, value end (int32, float bits, or bytes and NUL for text lists),
//   int32 begin time, int32 end time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/core/motion_timing.h"
#include "platform/file_image.h"

namespace partsengine {

// How a value type is written and read, and its smallest record size.
template <typename T>
struct MotionValueIO;

template <>
struct MotionValueIO<int32_t> {
  static constexpr size_t kMinBytes = 4;
  static void Write(fileimage::CFileImageMaker& out, int32_t v) { out.WriteInt(v); }
  static bool Read(fileimage::CFileImageAnalyser& in, int32_t& v, int32_t) { return in.ReadInt(v); }
};

template <>
struct MotionValueIO<float> {
  static constexpr size_t kMinBytes = 4;
  static void Write(fileimage::CFileImageMaker& out, float v) { out.WriteFloat(v); }
  static bool Read(fileimage::CFileImageAnalyser& in, float& v, int32_t) { return in.ReadFloat(v); }
};

template <>
struct MotionValueIO<std::string> {
  static constexpr size_t kMinBytes = 1;
  static void Write(fileimage::CFileImageMaker& out, const std::string& v) { out.WriteString(v); }
  // Images before version 3 hold each text as an int32, read back as its "%05d" form.
  static bool Read(fileimage::CFileImageAnalyser& in, std::string& v, int32_t version) {
    if (version >= 3) return in.ReadString(v);
    int32_t number = 0;
    if (!in.ReadInt(number)) return false;
    char text[16];
    std::snprintf(text, sizeof text, "%05d", number);
    v = text;
    return true;
  }
};

// Int key frames: the difference end - begin wraps as 32 bits, the float sum converts back with
// saturation (NaN gives 0), so that no value in a saved state can make the evaluation undefined.
float InterpolateAsFloat(int32_t begin, int32_t end, float factor);
int32_t Interpolate(int32_t begin, int32_t end, float factor);
float Interpolate(float begin, float end, float factor);

template <typename T>
struct CMotionKeyFrame {
  static constexpr size_t kMinRecordBytes = 2 + 2 * MotionValueIO<T>::kMinBytes + 8;

  CMotionKeyFrame() = default;
  CMotionKeyFrame(T begin, T end, CMotionTiming timing)
      : m_valueBegin(std::move(begin)), m_valueEnd(std::move(end)), m_timing(std::move(timing)) {}

  void WriteBinary(fileimage::CFileImageMaker& out) const {
    out.WriteString(m_timing.m_namePattern);
    out.WriteString(m_timing.m_easingName);
    MotionValueIO<T>::Write(out, m_valueBegin);
    MotionValueIO<T>::Write(out, m_valueEnd);
    out.WriteInt(m_timing.m_begin);
    out.WriteInt(m_timing.m_end);
  }

  // The curve is not prepared: it is rebuilt on first use.
  bool ReadBinary(fileimage::CFileImageAnalyser& in, int32_t version) {
    std::string pattern, easing;
    int32_t begin = 0, end = 0;
    if (!in.ReadString(pattern) || !in.ReadString(easing) ||
        !MotionValueIO<T>::Read(in, m_valueBegin, version) ||
        !MotionValueIO<T>::Read(in, m_valueEnd, version) || !in.ReadInt(begin) || !in.ReadInt(end))
      return false;
    m_timing.Assign(std::move(pattern), begin, end, std::move(easing));
    return true;
  }

  T m_valueBegin{};
  T m_valueEnd{};
  CMotionTiming m_timing;
};

template <typename T>
class CMotionDataList {
 public:
  using KeyFrame = CMotionKeyFrame<T>;
  using Frames = std::vector<KeyFrame>;

  // The version of the saved parts state written today.
  static constexpr int32_t kCurrentVersion = 7;

  CMotionDataList() = default;
  virtual ~CMotionDataList() = default;

  // Appended in any order; only Sort orders them.
  void Add(KeyFrame frame) { m_frames.push_back(std::move(frame)); }
  bool IsEmpty() const { return m_frames.empty(); }
  const Frames& GetFrames() const { return m_frames; }
  const std::vector<Frames>& GetSaved() const { return m_saved; }
  // Empties the current key frames; the saved states stay.
  void Clear() { m_frames.clear(); }

  // The value at t: before the first key frame its begin value, inside one the interpolation,
  // at and after its end time its end value (a gap keeps the previous end value). 0 when empty.
  T ValueAt(int32_t t) requires std::is_arithmetic_v<T> {
    if (m_frames.empty()) return T{};
    T result = m_frames.front().m_valueBegin;
    for (KeyFrame& frame : m_frames) {
      const CMotionTiming& timing = frame.m_timing;
      if (t < timing.m_begin) return result;
      if (t == timing.m_end) return frame.m_valueEnd;
      if (t < timing.m_end)
        return Interpolate(frame.m_valueBegin, frame.m_valueEnd, EasingFactor(frame.m_timing, t));
      result = frame.m_valueEnd;
    }
    return result;
  }

  // ValueAt of an int list without the final truncation.
  float ValueAtAsFloat(int32_t t) requires std::is_same_v<T, int32_t> {
    if (m_frames.empty()) return 0.0f;
    float result = float(m_frames.front().m_valueBegin);
    for (KeyFrame& frame : m_frames) {
      const CMotionTiming& timing = frame.m_timing;
      if (t < timing.m_begin) return result;
      if (t == timing.m_end) return float(frame.m_valueEnd);
      if (t < timing.m_end)
        return InterpolateAsFloat(frame.m_valueBegin, frame.m_valueEnd,
                                  EasingFactor(frame.m_timing, t));
      result = float(frame.m_valueEnd);
    }
    return result;
  }

  // The CG animation frame: a key frame from first to first + count shows first .. first +
  // count - 1 and keeps the last after its end time.
  int32_t FrameAt(int32_t t) requires std::is_same_v<T, int32_t> {
    if (m_frames.empty()) return 0;
    int32_t result = m_frames.front().m_valueBegin;
    for (KeyFrame& frame : m_frames) {
      const CMotionTiming& timing = frame.m_timing;
      if (t < timing.m_begin) return result;
      if (t < timing.m_end)
        return Interpolate(frame.m_valueBegin, frame.m_valueEnd, EasingFactor(frame.m_timing, t));
      result = int32_t(uint32_t(frame.m_valueEnd) - 1u);
    }
    return result;
  }

  // The CG name pattern in force at t (kept after the key frame ends).
  std::string PatternAt(int32_t t) const {
    std::string remembered;
    for (const KeyFrame& frame : m_frames) {
      if (t < frame.m_timing.m_begin) break;
      if (t < frame.m_timing.m_end) return frame.m_timing.m_namePattern;
      remembered = frame.m_timing.m_namePattern;
    }
    return remembered;
  }

  // The largest end time of the current key frames; 0 when there are none.
  int32_t MaxEndTime() const {
    int32_t end = 0;
    bool any = false;
    for (const KeyFrame& frame : m_frames) {
      if (!any || frame.m_timing.m_end > end) end = frame.m_timing.m_end;
      any = true;
    }
    return end;
  }

  void Sort() {
    std::stable_sort(m_frames.begin(), m_frames.end(), [](const KeyFrame& a, const KeyFrame& b) {
      return a.m_timing.m_begin < b.m_timing.m_begin;
    });
  }

  // Saves the current key frames on the stack; the current list starts empty.
  void Push() {
    m_saved.push_back(std::move(m_frames));
    m_frames.clear();
  }
  // Restores the top saved list; nothing with an empty stack.
  void Pop() {
    if (m_saved.empty()) return;
    m_frames = std::move(m_saved.back());
    m_saved.pop_back();
  }

  void WriteBinary(fileimage::CFileImageMaker& out) const {
    WriteFrames(out, m_frames);
    out.WriteInt(int32_t(m_saved.size()));
    for (const Frames& saved : m_saved) WriteFrames(out, saved);
  }

  // Reads record by record; a negative count or one larger than the remaining bytes could hold
  // fails. The list changes only when the whole record was read.
  // The version matters only to text values.
  bool ReadBinary(fileimage::CFileImageAnalyser& in, int32_t version = kCurrentVersion) {
    Frames frames;
    if (!ReadFrames(in, frames, version)) return false;
    int32_t count = 0;
    if (!in.ReadInt(count) || count < 0 || size_t(count) > in.GetRemaining() / 4) return false;
    std::vector<Frames> saved;
    for (int32_t i = 0; i < count; ++i) {
      Frames state;
      if (!ReadFrames(in, state, version)) return false;
      saved.push_back(std::move(state));
    }
    m_frames = std::move(frames);
    m_saved = std::move(saved);
    return true;
  }

 private:
  static void WriteFrames(fileimage::CFileImageMaker& out, const Frames& frames) {
    out.WriteInt(int32_t(frames.size()));
    for (const KeyFrame& frame : frames) frame.WriteBinary(out);
  }

  static bool ReadFrames(fileimage::CFileImageAnalyser& in, Frames& frames, int32_t version) {
    int32_t count = 0;
    if (!in.ReadInt(count) || count < 0 ||
        size_t(count) > in.GetRemaining() / KeyFrame::kMinRecordBytes)
      return false;
    frames.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      KeyFrame frame;
      if (!frame.ReadBinary(in, version)) return false;
      frames.push_back(std::move(frame));
    }
    return true;
  }

  Frames m_frames;
  std::vector<Frames> m_saved;
};

}  // namespace partsengine
