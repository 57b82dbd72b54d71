// The view classes of the parts types 0..10: the ten control views and the plain parts view.
// Each is made with (parts factory, component list, component), starts with reference count 1
// and adds the component as an observer of itself.
//
// The gui/ folder: the plain parts view, the default control looks (plain_cg.h) and the frame every
// control view is built on (control_frame.h: internal parts kept in step with the owner, relayed
// events, focus, looks, labels, one rebuild per bracket of changes; control_io.h: dump, image and
// EX conventions). On it: push buttons (0), check boxes (1), radio boxes (9) and layout boxes (8);
// scroll bars (2, 3), list boxes (5) and combo boxes (6), which rebuild at once on every model
// change; text boxes (4) and multi-line text boxes (7), sharing one editing core (text_edit.h) that
// never splits a GB18030 four-byte character and reaches the IME through IPartsTextInput.
// RegisterGUIViews gives the engine's factory the views' maker.
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/char_sprite_property.h"
#include "parts/core/event_subject.h"
#include "parts/core/gui_model.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_controller.h"
#include "parts/gui/button_view.h"
#include "parts/gui/check_box_view.h"
#include "parts/gui/combo_box_view.h"
#include "parts/gui/layout_box_view.h"
#include "parts/gui/list_box_view.h"
#include "parts/gui/multi_text_box_view.h"
#include "parts/gui/radio_button_box_view.h"
#include "parts/gui/scrollbar_view.h"
#include "parts/gui/text_box_view.h"
#include "parts/sprites/construction_process.h"
#include "parts/sprites/sprite.h"
#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

class CGUIComponent;
class CGUIComponentList;
class CLLPartsFactory;

// The view of a control type 0..9 with reference count 1; null for a type whose view is not
// built (its part then keeps a plain parts view).
CGUIView* MakeGUIView(int32_t type, CLLPartsFactory* factory, CGUIComponentList* list,
                      CGUIComponent* component);
// Registers MakeGUIView as the factory's view maker.
void RegisterGUIViews(CLLPartsFactory& factory);

// The plain parts view (type 10): its looks are the sprites of its low-level parts object, and
// its input object takes hover, clicks and drags. A state's look is hit through its sprite, and
// through the alpha clipper's normal look first when the part has one.
class CGUIPartsView final : public CEventObserverBase, public CGUIView {
 public:
  CGUIPartsView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CLLParts& GetLLParts() { return m_parts; }
  CPartsController& GetInput() { return m_input; }
  // Set until a control view first builds this part's look (see CGUIControlView).
  bool IsFresh() const { return m_fresh; }
  void ClearFresh() { m_fresh = false; }

  int AddRef() override;
  int Release() override;
  int32_t GetSpriteType(int32_t state) override;
  int32_t GetViewType() override { return 10; }
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  bool UpdatesItselfOnly() override { return true; }
  void ClearChanged() override { m_parts.ClearChanged(); }
  // The focus is its input object's: the controller's input gives it on a press.
  bool IsFocused() override { return m_input.HasFocus(); }
  void SetFocused(bool focused) override;
  void BeginUpdate() override {}
  void EndUpdate() override {}
  int32_t GetWidth(int32_t state) override;
  int32_t GetHeight(int32_t state) override;
  float GetScreenX(int32_t state) override;
  float GetScreenY(int32_t state) override;
  void SetState(int32_t state) override;
  int32_t GetShownState() override;
  void OnFocusIn() override {}
  void OnFocusOut() override {}
  void CollectControllers(std::vector<CPartsController*>& list) override;
  void AssignZ(int32_t& counter) override;
  bool HitTest(int32_t x, int32_t y, int32_t state) override;
  bool IsCursorOn() override { return m_input.m_cursorOn; }
  bool CanRotate(int32_t state) override;
  bool CanScale(int32_t state) override;
  bool WriteBinary(fileimage::CFileImageMaker& out) override;
  // The pass-through argument is ignored.
  bool WriteText(const std::string& prefix, std::string& text, void* passThrough) override;

  /* ===== the three steps of the frame update, in this order ===== */
  // The clipper's slot-1 surface to slots 1..3: kept when the clipper's slot 1 is not a CG or
  // construction sprite, none when no clipper part exists.
  void UpdateAlphaClipper();
  // A part that takes no clicks shows its plain parent's state; the clip rule follows the hold.
  void FollowParentState();
  // Sound names, the sprites' clocks (times the skip rate while skipping) and the draw push.
  void UpdateSprites(int32_t elapsedMs, bool skipping, bool messageWindowShown);
  // The on-cursor (state 2) and click (state 3) sounds, when set.
  void PlayOnCursorSound();
  void PlayClickSound();

  /* ===== construction sprites: each turns the state's slot into one first; false only for a
   * state outside 0..3 ===== */
  // Deletes every step; the built picture stays until the next build.
  bool ClearConstructionProcesses(int32_t state);
  // Appends a one-pixel rectangle frame.
  bool AddConstructionRectProcess(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r,
                                  int32_t g, int32_t b, int32_t state);
  // Appends a CG piece copy; false when the CG does not exist.
  bool AddConstructionCGCopyProcess(const std::string& cgName, int32_t dx, int32_t dy, int32_t dw,
                                    int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                    int32_t interpolation, int32_t state);
  // Appends a text step that blends (the first) or copies (the second) its glyphs.
  bool AddConstructionTextProcess(int32_t x, int32_t y, const std::string& text,
                                  const CCharSpriteProperty& style, int32_t charSpacing,
                                  int32_t lineSpacing, int32_t state);
  bool AddConstructionTextProcess2(int32_t x, int32_t y, const std::string& text,
                                   const CCharSpriteProperty& style, int32_t charSpacing,
                                   int32_t lineSpacing, int32_t state);
  // A copy of the step at the index; a default step for an index outside the list.
  bool GetConstructionProcess(int32_t index, CConstructionProcess& out, int32_t state);

  /* ===== FLAT look of a state (the slot becomes a FLAT sprite first); a state outside 0..3
   * changes nothing and answers false or an empty text ===== */
  std::string GetFlatName(int32_t state);
  // The next update starts over with layer views made afresh; true.
  bool RestartFlat(int32_t state);
  // False without a loaded FLAT; else the root timeline's end frame is sought.
  bool SetFlatToEndFrame(int32_t state);
  void SetFlatCGReplacement(const std::string& flatName, const std::string& cgName, int32_t state);
  void RemoveFlatCGReplacement(const std::string& flatName, int32_t state);
  std::string GetFlatSoundReplacement(const std::string& flatName, int32_t state);
  std::string GetFlatInfoText(int32_t state);

  /* ===== CGs, numerals and hit areas of a state: each turns the slot into its kind first; a
   * state outside 0..3 changes nothing and answers false or an empty name ===== */
  // Copies of the CG names.
  std::string GetCGName(int32_t state);
  std::string GetHGaugeCGName(int32_t state);
  std::string GetVGaugeCGName(int32_t state);
  std::string GetNumeralCGName(int32_t state);
  std::string GetCGDetectionCGName(int32_t state);
  // The numeral's surface area, stored (and marked changed) only when one value differs.
  bool SetNumeralParams(int32_t x, int32_t y, int32_t width, int32_t height, int32_t state);
  // The rectangle hit area's corners top-left x, y, top-right x, y, bottom-left x, y,
  // bottom-right x, y, each truncated toward zero; nothing for a state outside 0..3.
  void GetRectangleDetectionArea(int32_t corners[8], int32_t state);
  // The text (or ruby) decoration's style: set only when a field differs, then laid out again
  // and marked changed; true either way. The getters copy it and answer true.
  bool SetTextCharProperty(const CCharSpriteProperty& style, int32_t state);
  bool SetTextRubyCharProperty(const CCharSpriteProperty& style, int32_t state);
  bool GetTextCharProperty(CCharSpriteProperty& style, int32_t state);
  bool GetTextRubyCharProperty(CCharSpriteProperty& style, int32_t state);

 private:
  ~CGUIPartsView() override;
  // The part's own alpha clipper, else its nearest ancestor's; 0 for none.
  int32_t GetClipperNumber();

  int m_refCount = 1;
  bool m_fresh = true;
  CGUIComponent* m_component;
  CLLParts m_parts;
  CPartsController m_input;
};

}  // namespace partsengine
