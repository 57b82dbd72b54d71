// CPartsEngineWrapper: the parts viewer's snapshot of part numbers and its read-only queries of
// one part.
//
// The engine's own accessors create what they do not find (a block, a component, a plain view
// in place of a control, a sprite of the asked kind in place of another). Every query here first
// proves, with lookups that create nothing, that the number is positive, that the part exists
// and that its state holds the kind the query is about; only then does it call an accessor,
// which then finds everything in place. A failed check gives the neutral value and touches
// nothing, so looking never changes the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/sprites/construction_process.h"

namespace dpparts {

// The twelve values of a text style: ten of the style, then the sprite's two spacings.
struct TextStyle {
  int32_t fontType = 0;
  int32_t fontSize = 0;
  int32_t r = 0, g = 0, b = 0;
  float weight = 0.0f;
  float edgeWidth = 0.0f;
  int32_t edgeR = 0, edgeG = 0, edgeB = 0;
  int32_t charSpacing = 0;
  int32_t lineSpacing = 0;
};

class CPartsEngineWrapper {
 public:
  CPartsEngineWrapper() = default;
  virtual ~CPartsEngineWrapper() = default;

  // Refills `numbers` wholesale from the engine's component list (ascending) and sets
  // `changed`; without an engine the list is left empty.
  void Refresh();
  // The other updates: `changed` is true only for the update that refilled the list.
  void ClearChanged() { changed = false; }

  std::vector<int32_t> numbers;
  bool changed = false;

  /* ===== any existing part ===== */
  // A positive number whose part exists; nothing is created.
  static bool Exists(int32_t number);
  // The kind the part's view reports for the state; -1 without the part or its view.
  static int32_t GetPartsSpriteType(int32_t number, int32_t state);
  // State 1's kind is above 10, whatever state is shown.
  static bool IsPlainParts(int32_t number);
  static std::string GetOnCursorSoundName(int32_t number);
  static std::string GetClickSoundName(int32_t number);
  // Controls included (their controllers' surfaces of states 1 to 3); sprites without a picture
  // add nothing, and 0 stands for no surface.
  static int32_t GetFirstSurfaceNumber(int32_t number, int32_t state);
  static void CollectSurfaceNumbers(int32_t number, int32_t state, std::vector<int32_t>& list);
  // Each truncated toward zero as the VM converts a float.
  static void GetPartsPosition(int32_t number, int32_t& x, int32_t& y);

  /* ===== kind queries: neutral unless the state holds that kind ===== */
  static std::string GetCGName(int32_t number, int32_t state);
  static int32_t GetCGTransformType(int32_t number, int32_t state);
  static void GetLoopCGNames(int32_t number, int32_t state, std::vector<std::string>& names);
  static int32_t GetLoopCGDisplayTime(int32_t number, int32_t state);
  static bool GetTextStyle(int32_t number, int32_t state, TextStyle& style);
  // Only index 0: the text sprite holds one run.
  static bool GetDecoratedText(int32_t number, int32_t state, int32_t index, TextStyle& style,
                               std::string& text);
  static std::string GetHGaugeCGName(int32_t number, int32_t state);
  static float GetHGaugeNumerator(int32_t number, int32_t state);
  static float GetHGaugeDenominator(int32_t number, int32_t state);
  static std::string GetVGaugeCGName(int32_t number, int32_t state);
  static float GetVGaugeNumerator(int32_t number, int32_t state);
  static float GetVGaugeDenominator(int32_t number, int32_t state);
  static int32_t GetNumeralValue(int32_t number, int32_t state);
  static int32_t GetNumeralCGType(int32_t number, int32_t state);
  static int32_t GetNumeralSpacing(int32_t number, int32_t state);
  static int32_t GetNumeralWidth(int32_t number, int32_t state);
  static int32_t GetNumeralHeight(int32_t number, int32_t state);
  static std::string GetNumeralCGName(int32_t number, int32_t state);
  // The width table (digits 0 to 9, minus, comma) replaces the list.
  static bool GetNumeralGlyphWidths(std::vector<int32_t>& widths, int32_t number, int32_t state);
  static int32_t GetRectDetectionWidth(int32_t number, int32_t state);
  static int32_t GetRectDetectionHeight(int32_t number, int32_t state);
  static int32_t GetConstructionStepCount(int32_t number, int32_t state);
  // The whole check again for every index: the part may change between two steps.
  static bool GetConstructionStep(int32_t number, int32_t state, int32_t index,
                                  partsengine::CConstructionProcess& step);
  static std::string GetCGDetectionCGName(int32_t number, int32_t state);
  static int32_t GetCGDetectionWidth(int32_t number, int32_t state);
  static int32_t GetCGDetectionHeight(int32_t number, int32_t state);
  static std::string GetFlatName(int32_t number, int32_t state);
  // -1 when the FLAT has no timeline data.
  static int32_t GetFlatEndFrame(int32_t number, int32_t state);
  static int32_t GetFlatCurrentFrame(int32_t number, int32_t state);
  static bool IsFlatAtEnd(int32_t number, int32_t state);
  static bool IsFlatStopped(int32_t number, int32_t state);
};

}  // namespace dpparts
