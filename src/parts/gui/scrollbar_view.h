// CGUIScrollbarModel and CGUIScrollbarView: the scroll bar (parts types 2 and 3), a track with an
// arrow button at each end and a draggable bar over an integer position in 0..total - shown and
// a matching rate in 0..1. Every change of either reaches the owner once per frame as a scroll
// changed event with the position and the largest position.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/core/control_view.h"
#include "parts/gui/control_frame.h"
#include "parts/gui/plain_cg.h"

class IEXReader;

namespace partsengine {

class CGUIScrollbarModel : public CGUIControlModel {
 public:
  // The four derived names, in this order.
  enum Piece : size_t { kFirstButton = 0, kSecondButton = 1, kBar = 2, kBackground = 3 };

  /* ===== setters: each stores and notifies only on a change ===== */
  void SetLength(int32_t length) { Store(m_length, length); }
  void SetWidth(int32_t width) { Store(m_width, width); }
  void SetPrevButtonSize(int32_t size) { Store(m_prevButtonSize, size); }
  void SetNextButtonSize(int32_t size) { Store(m_nextButtonSize, size); }
  // A new total or shown amount clamps the position again.
  void SetTotal(int32_t total);
  void SetShown(int32_t shown);
  // Stored without a notice: it changes no look.
  void SetClickStep(int32_t step) { m_clickStep = step; }
  // Position clamped to 0..r and the rate following it (1.0 when r is 0).
  void SetScrollPosition(int32_t position);
  // Rate clamped to 0..1 (NaN counts as 1) and the position following it.
  void SetScrollRate(float rate);
  // The derived names take the button name parts current when the name is set.
  void SetCGName(const std::string& name);
  void SetFlatName(const std::string& name);
  void SetFirstButtonName(const std::string& name) { Store(m_firstButtonName, name); }
  void SetSecondButtonName(const std::string& name) { Store(m_secondButtonName, name); }
  // r: the largest position, max(total - shown, 0).
  int32_t GetMaxPosition() const;
  // The track between the buttons: length - both button sizes.
  int64_t GetTrack() const;

  /* ===== persistence =====
   * Image: int32 length, width, previous and next button sizes, total, shown, position; float32
   * rate; int32 click step; CG name; FLAT name (from version 2). Numbers are stored as read. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  // Every key is read (a missing one gives 0, 0.0 or ""); position and rate as read.
  void LoadEX(IEXReader* reader, const std::string& prefix);

  std::string m_firstButtonName, m_secondButtonName;
  int32_t m_length = 256;
  int32_t m_width = 24;
  int32_t m_prevButtonSize = 24;
  int32_t m_nextButtonSize = 24;
  int32_t m_total = 100;
  int32_t m_shown = 1;
  int32_t m_position = 0;
  float m_rate = 0.0f;
  int32_t m_clickStep = 1;
  std::string m_cgName;
  std::array<std::string, 4> m_cgPieces;
  std::string m_flatName;
  std::array<std::string, 4> m_flatPieces;

 private:
  void StorePosition(int32_t position, float rate);
  void DerivePieces(const std::string& name, std::array<std::string, 4>& pieces) const;
};

class CGUIScrollbarView : public CGUIControlView, public IScrollbarControl {
 public:
  // Internal parts, in creation (and drawing) order.
  enum Internal : size_t { kBackground = 0, kFirstButton = 1, kSecondButton = 2, kBar = 3 };
  static constexpr int32_t kMinBarLength = 16;

  CGUIScrollbarView(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* component);

  CGUIScrollbarModel& GetModel() { return m_model; }
  bool IsVertical() const { return m_vertical; }
  int32_t GetBarLength() const { return m_barLength; }
  // Select the arrow looks and the button name parts of the orientation.
  void SetVertical();
  void SetHorizontal() override;
  int32_t GetScrollValue() override { return m_model.m_position; }
  float GetAlphaRatio() override { return m_model.m_rate; }

  /* ===== the view operations ===== */
  int32_t GetSpriteType(int32_t) override { return GetViewType(); }
  int32_t GetViewType() override { return m_vertical ? 2 : 3; }
  // Hover, SyncParts, the internal parts' updates, then the first update once.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) override;
  // Every model change rebuilds at once, whatever the update lock.
  void OnUpdate() override { Rebuild(); }
  int32_t GetWidth(int32_t) override { return m_vertical ? m_model.m_width : m_model.m_length; }
  int32_t GetHeight(int32_t) override { return m_vertical ? m_model.m_length : m_model.m_width; }

  /* ===== input: the key events of one internal part (sender), after the event has been
   * passed on to the owner ===== */
  // Left button on the bar or track: the bar held pressed and the drag anchored; on the track
  // the bar's centre jumps under the cursor.
  void OnPartKeyDown(IEventSender* sender, int32_t key);
  // The drag: the rate follows the cursor from the anchor.
  void OnPartKeyHeld(IEventSender* sender, int32_t key);
  // The arrows: one click step per repeat (the first comes with the press).
  void OnPartKeyRepeat(IEventSender* sender, int32_t key);
  void OnPartKeyUp(IEventSender* sender, int32_t key);

  /* ===== the look ===== */
  // 0 when r is 0; the bar image's extent along the axis; else the share of the track the shown
  // amount takes, at least kMinBarLength.
  int32_t ComputeBarLength();
  // The internal parts placed along the axis for the current rate.
  void PlaceParts();
  // Shown flags and the owner's drawing state copied into the internal parts, then the scroll
  // event when position or rate changed since the last one.
  void SyncParts(bool messageWindowShown);

 protected:
  ~CGUIScrollbarView() override;
  CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName&) override;

 private:
  /* The component set passes its parts' events on as its own, so the view cannot tell which
   * part raised one; this observer of each internal part hands the key events over with the
   * part as sender. It is added after the set, so the owner has the event first. */
  class KeySource : public CEventObserverBase {
   public:
    explicit KeySource(CGUIScrollbarView& view) : m_view(view) {}
    void OnKeyDown(IEventSender* sender, int32_t key) override {
      m_view.OnPartKeyDown(sender, key);
    }
    void OnKeyHeld(IEventSender* sender, int32_t key) override {
      m_view.OnPartKeyHeld(sender, key);
    }
    void OnKeyRepeat(IEventSender* sender, int32_t key) override {
      m_view.OnPartKeyRepeat(sender, key);
    }
    void OnKeyUp(IEventSender* sender, int32_t key) override { m_view.OnPartKeyUp(sender, key); }

   private:
    CGUIScrollbarView& m_view;
  };

  void SetOrientation(bool vertical);
  void BuildButton(Internal internal, int32_t size, size_t piece, size_t firstLook);
  void BuildBar();
  void BuildBarState(int32_t state);
  void BuildBackground();
  // The cursor's coordinate along the axis; 0 when there is no cursor.
  int32_t CursorAlongAxis() const;
  bool IsDragSender(IEventSender* sender) const;
  bool IsSender(IEventSender* sender, Internal internal) const;
  // (cursor offset) / (track - bar) as floats.
  float TrackQuotient(float offset) const;

  CGUIScrollbarModel m_model;
  bool m_vertical = true;
  int32_t m_barLength = 0;
  int32_t m_pressCursor = 0;
  float m_pressRate = 0.0f;
  int32_t m_lastPosition = 0;
  float m_lastRate = 0.0f;
  bool m_firstUpdateSent = false;
  // First button normal, on-cursor, key-down, disabled, then the second button's four.
  std::array<CGUIPlainCG, 8> m_looks;
  KeySource m_keySource{*this};
};

}  // namespace partsengine
