// The parts model: construction, setters, key-frame adders, motion and shake.
#include "parts/core/gui_model.h"

#include <algorithm>

#include "parts/core/cg_name_format.h"
#include "platform/check.h"
#include "platform/random.h"

namespace partsengine {

/* ===== shake ===== */

const ShakeTables& GetShakeTables() {
  // The lambda runs on the first call and its result is kept for the rest of the run. Both tables
  // come from one generator with a fixed seed, so a part shakes the same way in each run.
  static const ShakeTables s_tables = [] {
    ShakeTables tables;
    math::CMRand rand;
    rand.Seed(0);
    // x takes the first 1024 draws and y the next 1024. Swapping the loops or drawing a number in
    // between would change the samples. The factor is 1 / 2^32, so a draw of 2147483648 becomes
    // 0.5.
    for (float& v : tables.x) v = float(double(rand.Next()) * (1.0 / 4294967296.0));
    for (float& v : tables.y) v = float(double(rand.Next()) * (1.0 / 4294967296.0));
    return tables;
  }();
  return s_tables;
}

int32_t ShakeValue(int32_t t, CMotionDataList<int32_t>& amplitude,
                   const std::array<float, 1024>& table) {
  // The empty test has to come first, since front() on an empty list is undefined. The front frame
  // counts as the first one, which relies on the sort done in BeginMotion.
  if (amplitude.IsEmpty() || t < amplitude.GetFrames().front().m_timing.m_begin) return 0;
  float size = amplitude.ValueAtAsFloat(t);
  // A key frame may begin at a negative time. Clamping keeps the quotient and remainder below from
  // going negative and indexing outside the table.
  int32_t u = t > 0 ? t : 0;
  // Each sample lasts 33 ms: t = 50 gives k = 1 and f = 17, so samples 1 and 2 are blended. The
  // modulo 1024 on the indices makes sample 1023 pair with sample 0, and the pattern repeats after
  // 33792 ms.
  int32_t k = u / 33, f = u % 33;
  float a = table[size_t(k % 1024)];
  float b = table[size_t((k + 1) % 1024)];
  // Taking 0.5 off the blended sample centres it on 0, so an amplitude of 10 moves the part by at
  // most 5 either way.
  return TruncateToInt(((1.0f - float(f) * 0.030303031f) * (b - a) + a - 0.5f) * size);
}

/* ===== construction and setters ===== */

CGUIModel::CGUIModel() : m_projection(MakeStartupProjection()) {}

namespace {

int32_t ClampColor(int32_t v) { return std::clamp(v, 0, 255); }

// Compares after clamping and tells whether anything was stored. With red at 255, a request for
// 300 becomes 255 and does not count as a change.
bool StoreColor(std::array<int32_t, 3>& color, int32_t r, int32_t g, int32_t b) {
  std::array<int32_t, 3> value = {ClampColor(r), ClampColor(g), ClampColor(b)};
  if (value == color) return false;
  color = value;
  return true;
}

// A 32-bit sum that wraps instead of overflowing.
int32_t WrapAdd(int32_t a, int64_t b) { return int32_t(uint32_t(int64_t(a) + b)); }

}  // namespace

void CGUIModel::SetAddColor(int32_t r, int32_t g, int32_t b) {
  if (StoreColor(m_addColor, r, g, b)) m_changed = true;
}

void CGUIModel::SetMultiplyColor(int32_t r, int32_t g, int32_t b) {
  if (StoreColor(m_multiplyColor, r, g, b)) m_changed = true;
}

void CGUIModel::InsertChild(int32_t index, int32_t number) {
  // The position is judged against the count before the removal, because removing the number can
  // shorten the list. With children 5, 6, 7 and a call of (2, 5), index 2 is still inside; the
  // removal leaves 6, 7 and the insert gives 6, 7, 5.
  const bool inside = index < int32_t(m_children.size());
  m_children.RemoveFirst(number);
  // The index is limited again to the size after the removal, as it may now lie past the end. A
  // negative index becomes 0, the front.
  if (inside)
    m_children.Insert(std::min(size_t(std::max(index, 0)), m_children.size()), number);
  else
    m_children.push_back(number);
  m_changed = true;
}

void CGUIModel::RemoveChild(int32_t number) {
  if (m_children.RemoveFirst(number)) m_changed = true;
}

void CGUIModel::AppendChild(int32_t number) {
  m_children.MoveToEnd(number);
  m_changed = true;
}

std::string CGUIModel::GetSoundName(int32_t state) const {
  // As an unsigned value a negative state becomes very large, so the one comparison refuses both
  // -1 and 4.
  return uint32_t(state) < 4 ? m_soundNames[size_t(state)] : std::string();
}

/* ===== key-frame adders ===== */

namespace {

// Shared by the adders below. Just the CG animation passes a pattern; the other lists leave it
// empty. Nothing is sorted here: that waits for BeginMotion.
template <typename T>
void Add(CMotionDataList<T>& list, T v0, T v1, int32_t begin, int32_t end,
         const std::string& easing, const std::string& pattern = {}) {
  list.Add(CMotionKeyFrame<T>(v0, v1, CMotionTiming(pattern, begin, end, easing)));
}

}  // namespace

// Both lists get the same times and easing, so x and y move together along one path.
void CGUIModel::AddMoveKeyFrame(float x0, float y0, float x1, float y1, int32_t begin, int32_t end,
                                const std::string& easing) {
  Add(m_xList, x0, x1, begin, end, easing);
  Add(m_yList, y0, y1, begin, end, easing);
}

void CGUIModel::AddAlphaKeyFrame(int32_t a0, int32_t a1, int32_t begin, int32_t end,
                                 const std::string& easing) {
  Add(m_alphaList, a0, a1, begin, end, easing);
}

void CGUIModel::AddAddColorKeyFrame(int32_t r0, int32_t g0, int32_t b0, int32_t r1, int32_t g1,
                                    int32_t b1, int32_t begin, int32_t end,
                                    const std::string& easing) {
  Add(m_addColorLists[0], r0, r1, begin, end, easing);
  Add(m_addColorLists[1], g0, g1, begin, end, easing);
  Add(m_addColorLists[2], b0, b1, begin, end, easing);
}

void CGUIModel::AddMultiplyColorKeyFrame(int32_t r0, int32_t g0, int32_t b0, int32_t r1, int32_t g1,
                                         int32_t b1, int32_t begin, int32_t end,
                                         const std::string& easing) {
  Add(m_multiplyColorLists[0], r0, r1, begin, end, easing);
  Add(m_multiplyColorLists[1], g0, g1, begin, end, easing);
  Add(m_multiplyColorLists[2], b0, b1, begin, end, easing);
}

void CGUIModel::AddCGAnimationKeyFrame(const std::string& pattern, int32_t first, int32_t count,
                                       int32_t begin, int32_t end, const std::string& easing) {
  // The list holds a start and an end value, not a count: first 10 with count 5 is stored as 10
  // and 15. WrapAdd keeps the sum defined when the arguments are extreme.
  Add(m_cgAnimation, first, WrapAdd(first, count), begin, end, easing, pattern);
}

void CGUIModel::AddCGAnimationEndKeyFrame(int32_t time) {
  // The empty pattern does the work here, not the values 0 and 1. The frame begins and ends at the
  // same moment, so it has no length of its own.
  Add(m_cgAnimation, 0, 1, time, time, std::string());
}

// The arguments come as start fraction, then end fraction, while the lists are split by numerator
// and denominator. Going from 0/100 to 50/100 adds 0 to 50 in one list and 100 to 100 in the
// other.
void CGUIModel::AddHGaugeKeyFrame(float num0, float den0, float num1, float den1, int32_t begin,
                                  int32_t end, const std::string& easing) {
  Add(m_hGaugeNumerator, num0, num1, begin, end, easing);
  Add(m_hGaugeDenominator, den0, den1, begin, end, easing);
}

void CGUIModel::AddVGaugeKeyFrame(float num0, float den0, float num1, float den1, int32_t begin,
                                  int32_t end, const std::string& easing) {
  Add(m_vGaugeNumerator, num0, num1, begin, end, easing);
  Add(m_vGaugeDenominator, den0, den1, begin, end, easing);
}

void CGUIModel::AddNumeralKeyFrame(int32_t v0, int32_t v1, int32_t begin, int32_t end,
                                   const std::string& easing) {
  Add(m_numeral, v0, v1, begin, end, easing);
}

void CGUIModel::AddScaleXKeyFrame(float v0, float v1, int32_t begin, int32_t end,
                                  const std::string& easing) {
  Add(m_scaleXList, v0, v1, begin, end, easing);
}

void CGUIModel::AddScaleYKeyFrame(float v0, float v1, int32_t begin, int32_t end,
                                  const std::string& easing) {
  Add(m_scaleYList, v0, v1, begin, end, easing);
}

void CGUIModel::AddRotationKeyFrame(int axis, float v0, float v1, int32_t begin, int32_t end,
                                    const std::string& easing) {
  // The axis indexes an array of three lists, so it must be 0, 1 or 2.
  OMR_CHECK(axis >= 0 && axis < 3);
  Add(m_rotationLists[size_t(axis)], v0, v1, begin, end, easing);
}

void CGUIModel::AddShakeKeyFrame(int32_t amplitudeX, int32_t amplitudeY, int32_t begin,
                                 int32_t end) {
  Add(m_shakeXAmplitude, amplitudeX, 0, begin, end, std::string());
  Add(m_shakeYAmplitude, amplitudeY, 0, begin, end, std::string());
}

/* ===== motion ===== */

template <typename F>
void CGUIModel::ForEachList(F&& f) {
  // A new motion list has to be added here too. Otherwise BeginMotion would neither sort it nor
  // count its end, and PushMotion and ClearMotion would pass it by.
  f(m_shakeXAmplitude), f(m_shakeYAmplitude), f(m_scaleXList), f(m_scaleYList);
  for (auto& list : m_rotationLists) f(list);
  f(m_cgAnimation), f(m_hGaugeNumerator), f(m_hGaugeDenominator), f(m_vGaugeNumerator);
  f(m_vGaugeDenominator), f(m_numeral), f(m_xList), f(m_yList), f(m_alphaList);
  for (auto& list : m_addColorLists) f(list);
  for (auto& list : m_multiplyColorLists) f(list);
}

void CGUIModel::BeginMotion() {
  m_motionClock = 0;
  bool any = false;
  int32_t end = 0;
  ForEachList([&](auto& list) {
    // Sorting comes before playback because AdvanceMotion and ShakeValue read the front frame as
    // the start of the list.
    list.Sort();
    if (list.IsEmpty()) return;
    int32_t last = list.MaxEndTime();
    // The flag lets the first end time replace the initial 0 even when it is smaller. Ends of -50
    // and -20 give -20, not 0.
    if (!any || last > end) end = last;
    any = true;
  });
  m_motionEnd = end;
}

void CGUIModel::AdvanceMotion(int32_t ms, bool skipping) {
  // The product is formed in 64 bits so a large step cannot overflow before WrapAdd. 16 ms at a
  // skip rate of 3 advances the clock by 48.
  int64_t step = skipping ? int64_t(ms) * m_skipRate : ms;
  m_motionClock = WrapAdd(m_motionClock, step);
  const int32_t t = m_motionClock;

  // An empty list leaves its field alone, so a value set directly stays in force. A list with
  // frames overwrites the field on each call and marks the part changed, even if the value is the
  // same.
  auto apply = [&](auto& list, auto& field) {
    if (list.IsEmpty()) return;
    field = list.ValueAt(t);
    m_changed = true;
  };
  apply(m_xList, m_x);
  apply(m_yList, m_y);
  apply(m_alphaList, m_alpha);
  for (size_t i = 0; i < 3; ++i) apply(m_addColorLists[i], m_addColor[i]);
  for (size_t i = 0; i < 3; ++i) apply(m_multiplyColorLists[i], m_multiplyColor[i]);

  const ShakeTables& tables = GetShakeTables();
  // ShakeValue would return 0 before the first frame. Testing the start here as well leaves
  // m_shakeX untouched until then and spares a needless change mark.
  if (!m_shakeXAmplitude.IsEmpty() && t >= m_shakeXAmplitude.GetFrames().front().m_timing.m_begin) {
    m_shakeX = ShakeValue(t, m_shakeXAmplitude, tables.x);
    m_changed = true;
  }
  if (!m_shakeYAmplitude.IsEmpty() && t >= m_shakeYAmplitude.GetFrames().front().m_timing.m_begin) {
    m_shakeY = ShakeValue(t, m_shakeYAmplitude, tables.y);
    m_changed = true;
  }

  apply(m_scaleXList, m_scaleX);
  apply(m_scaleYList, m_scaleY);
  for (size_t i = 0; i < 3; ++i) apply(m_rotationLists[i], m_rotation[i]);
}

bool CGUIModel::ApplyCGAnimation(std::string& name) {
  if (m_cgAnimation.IsEmpty()) return false;
  // Pattern and frame number are read at the same clock, so AdvanceMotion has to run first for the
  // name to match the current frame.
  name = FormatCGName(m_cgAnimation.PatternAt(m_motionClock), m_cgAnimation.FrameAt(m_motionClock));
  m_changed = true;
  return true;
}

void CGUIModel::PushMotion(bool push) {
  if (push) {
    // Clock and end are saved along with the lists, so an inner motion can start from 0. A clock
    // of 500 is 500 again after the matching pop.
    m_clockStack.push_back(m_motionClock);
    m_endStack.push_back(m_motionEnd);
    m_motionClock = 0;
    m_motionEnd = 0;
    ForEachList([](auto& list) { list.Push(); });
  } else {
    // The two stacks are tested separately because a record stores each with its own count. A pop
    // on an empty stack keeps the current value.
    if (!m_clockStack.empty()) {
      m_motionClock = m_clockStack.back();
      m_clockStack.pop_back();
    }
    if (!m_endStack.empty()) {
      m_motionEnd = m_endStack.back();
      m_endStack.pop_back();
    }
    ForEachList([](auto& list) { list.Pop(); });
  }
  m_changed = true;
}

void CGUIModel::ClearMotion() {
  ForEachList([](auto& list) { list.Clear(); });
  // Shake is an offset beside the position, so it is put back to 0. Position, alpha, colours,
  // scale and rotation keep the values the motion last gave them.
  m_shakeX = m_shakeY = 0;
  m_motionClock = 0;
  m_motionEnd = 0;
}

}  // namespace partsengine
