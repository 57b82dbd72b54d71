// CGUIModel: the state of one numbered part (placement, drawing, links, input, sounds, tree
// place and key-frame motion) with its binary record, text dump and EX loader.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parts/core/child_numbers.h"
#include "parts/core/motion_data_list.h"
#include "parts/core/projection.h"
#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

// Two tables of 1024 samples in [0, 1) drawn from a CMRand seeded with 0; every model uses the
// same ones, so they are made once.
struct ShakeTables {
  std::array<float, 1024> x;
  std::array<float, 1024> y;
};
const ShakeTables& GetShakeTables();

// The shake offset at t: 0 before the list's first key frame; else the amplitude (the int list
// evaluated without truncation) times a sample of the table that changes every 33 ms, centred on
// 0, truncated toward zero.
int32_t ShakeValue(int32_t t, CMotionDataList<int32_t>& amplitude,
                   const std::array<float, 1024>& table);

class CGUIModel {
 public:
  using NameOfNumber = std::function<std::string(int32_t number)>;
  using NumberOfName = std::function<int32_t(const std::string& name)>;

  CGUIModel();
  virtual ~CGUIModel() = default;

  // Colours are clamped to 0..255; a change of any component stores all three and marks changed.
  void SetAddColor(int32_t r, int32_t g, int32_t b);
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b);
  // Moves the number to max(index, 0) when index is below the child count, else to the end.
  void InsertChild(int32_t index, int32_t number);
  // Removes the first occurrence; marks changed only when it was there.
  void RemoveChild(int32_t number);
  // RemoveChild, then an append.
  void AppendChild(int32_t number);
  // States 0..3; an empty string for any other value.
  std::string GetSoundName(int32_t state) const;

  // Key-frame adders; easing empty means linear.
  void AddMoveKeyFrame(float x0, float y0, float x1, float y1, int32_t begin, int32_t end,
                       const std::string& easing);
  void AddAlphaKeyFrame(int32_t a0, int32_t a1, int32_t begin, int32_t end,
                        const std::string& easing);
  void AddAddColorKeyFrame(int32_t r0, int32_t g0, int32_t b0, int32_t r1, int32_t g1, int32_t b1,
                           int32_t begin, int32_t end, const std::string& easing);
  void AddMultiplyColorKeyFrame(int32_t r0, int32_t g0, int32_t b0, int32_t r1, int32_t g1,
                                int32_t b1, int32_t begin, int32_t end, const std::string& easing);
  void AddCGAnimationKeyFrame(const std::string& pattern, int32_t first, int32_t count,
                              int32_t begin, int32_t end, const std::string& easing);
  // From time on the CG name is empty, which removes the picture.
  void AddCGAnimationEndKeyFrame(int32_t time);
  void AddHGaugeKeyFrame(float num0, float den0, float num1, float den1, int32_t begin, int32_t end,
                         const std::string& easing);
  void AddVGaugeKeyFrame(float num0, float den0, float num1, float den1, int32_t begin, int32_t end,
                         const std::string& easing);
  void AddNumeralKeyFrame(int32_t v0, int32_t v1, int32_t begin, int32_t end,
                          const std::string& easing);
  void AddScaleXKeyFrame(float v0, float v1, int32_t begin, int32_t end, const std::string& easing);
  void AddScaleYKeyFrame(float v0, float v1, int32_t begin, int32_t end, const std::string& easing);
  void AddRotationKeyFrame(int axis, float v0, float v1, int32_t begin, int32_t end,
                           const std::string& easing);
  // Amplitudes run linearly to 0.
  void AddShakeKeyFrame(int32_t amplitudeX, int32_t amplitudeY, int32_t begin, int32_t end);

  // Clock 0, every list sorted, the end = the largest key-frame end time (0 without any).
  void BeginMotion();
  // The clock grows by ms (times the skip rate when skipping); x, y, alpha, colours, shake,
  // scale and rotation follow their lists. CG, gauges and numeral are applied by the component.
  void AdvanceMotion(int32_t ms, bool skipping);
  // False without CG key frames; else the CG name at the clock (empty for a refused pattern).
  bool ApplyCGAnimation(std::string& name);
  // true: saves clock, end and every list's key frames, starting empty; false: restores them.
  void PushMotion(bool push);
  // Empties every list's current key frames; shake, clock and end 0.
  void ClearMotion();

  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  // version: that of the enclosing image (sound numbers before 3, rate flag from 4).
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  bool WriteText(const std::string& indent, std::string& out, const NameOfNumber& nameOf) const;
  // Keys under prefix + "."; missing defines (or no reader) read as 0 or "".
  bool LoadEX(int32_t version, IEXReader* reader, const std::string& prefix,
              const NumberOfName& numberOf);

  /* ===== fields =====
   * The record's order is the reader's and writer's (gui_model_record.cpp). Here what every frame
   * reads of an idle part comes first (placement, show and change marks, links, tree place, the
   * sound names its view passes on), so a frame over many parts stays on a few adjacent lines of
   * each; motion lists and rarely read settings follow. */
  bool m_changed = true;
  bool m_show = true;
  bool m_messageWindowLink = false;
  bool m_stateLock = false;
  bool m_clickAllowed = false;
  bool m_positionAsRate = false;
  float m_x = 0.0f, m_y = 0.0f;
  int32_t m_z = 0;
  int32_t m_alpha = 255;
  float m_onCursorLinkLevel = 0.0f;  // run-time only, never saved
  int32_t m_shakeX = 0, m_shakeY = 0;
  int32_t m_alphaClipper = 0;
  int32_t m_onCursorShowLink = 0;
  int32_t m_scrollXLink = 0, m_scrollYLink = 0, m_scrollAlphaLink = 0;
  int32_t m_checkBoxShowLink = 0;
  int32_t m_skipRate = 3;
  int32_t m_parent = 0;  // written through the tree unit or an image read: the list counts it
  CChildNumbers m_children;
  std::array<std::string, 4> m_soundNames;  // 1 normal, 2 on-cursor, 3 click; 0 unused
  std::array<int32_t, 3> m_addColor = {0, 0, 0};
  std::array<int32_t, 3> m_multiplyColor = {255, 255, 255};
  float m_scaleX = 1.0f, m_scaleY = 1.0f;
  std::array<float, 3> m_rotation = {0.0f, 0.0f, 0.0f};
  int32_t m_originMode = 1;
  int32_t m_drawFilter = 0;
  int32_t m_textureFiltering = 1;
  bool m_mipmap = false;
  bool m_saveFlag = true;
  int32_t m_tag = -1;
  std::array<int32_t, 4> m_margins = {0, 0, 0, 0};
  int32_t m_motionClock = 0;
  int32_t m_motionEnd = 0;
  std::vector<int32_t> m_clockStack, m_endStack;

  CMotionDataList<int32_t> m_shakeXAmplitude, m_shakeYAmplitude;
  CMotionDataList<float> m_scaleXList, m_scaleYList;
  std::array<CMotionDataList<float>, 3> m_rotationLists;
  CMotionDataList<int32_t> m_cgAnimation;
  CMotionDataList<float> m_hGaugeNumerator, m_hGaugeDenominator;
  CMotionDataList<float> m_vGaugeNumerator, m_vGaugeDenominator;
  CMotionDataList<int32_t> m_numeral;
  CMotionDataList<float> m_xList, m_yList;
  CMotionDataList<int32_t> m_alphaList;
  std::array<CMotionDataList<int32_t>, 3> m_addColorLists;
  std::array<CMotionDataList<int32_t>, 3> m_multiplyColorLists;

  CProjection m_projection;
  bool m_onCursorTransparent = false;
  bool m_drag = false;
  bool m_pixelHit = false;
  std::array<int32_t, 4> m_timeReset = {1, 1, 1, 1};

 private:
  // Calls f on each of the 22 lists (any order).
  template <typename F>
  void ForEachList(F&& f);
};

}  // namespace partsengine
