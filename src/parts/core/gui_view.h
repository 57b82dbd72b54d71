// CGUIView: the interface every view of a part implements (the ten control views and the plain
// parts view). A state is a display-state index: 1 normal, 2 on-cursor, 3 key-down, 0 none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_image.h"

namespace partsengine {

class CPartsController;

class CGUIView {
 public:
  virtual int AddRef() = 0;
  // At zero the view deletes itself.
  virtual int Release() = 0;
  // Control views: their control type 0..9; the plain parts view: the state's sprite type 11..22.
  virtual int32_t GetSpriteType(int32_t state) = 0;
  // 0..9 for the controls, 10 for the plain parts view.
  virtual int32_t GetViewType() = 0;
  virtual void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) = 0;
  virtual void ClearChanged() = 0;
  virtual bool IsFocused() = 0;
  virtual void SetFocused(bool focused) = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual int32_t GetWidth(int32_t state) = 0;
  virtual int32_t GetHeight(int32_t state) = 0;
  virtual float GetScreenX(int32_t state) = 0;
  virtual float GetScreenY(int32_t state) = 0;
  virtual void SetState(int32_t state) = 0;
  virtual int32_t GetShownState() = 0;
  virtual void OnFocusIn() = 0;
  virtual void OnFocusOut() = 0;
  virtual void CollectControllers(std::vector<CPartsController*>& list) = 0;
  virtual void AssignZ(int32_t& counter) = 0;
  virtual bool HitTest(int32_t x, int32_t y, int32_t state) = 0;
  virtual bool IsCursorOn() = 0;
  virtual bool CanRotate(int32_t state) = 0;
  virtual bool CanScale(int32_t state) = 0;
  virtual bool WriteBinary(fileimage::CFileImageMaker& out) = 0;
  virtual bool WriteText(const std::string& prefix, std::string& text, void* passThrough) = 0;
  // Whether the view's frame update writes nothing of any other part of the tree (its own
  // internal parts aside): the end of a frame may then keep what it noted of the parts before it.
  virtual bool UpdatesItselfOnly() { return false; }
  /* Asked right after the view's frame update, while its memory is at hand, so that the end of
   * the frame need not meet the view again. clears: ClearChanged has something to clear. zKept:
   * given the counter at zStart, AssignZ would hand out the zSpan numbers it gave last time
   * without visiting anything. */
  struct FrameEndNote {
    bool clears = true, zKept = false;
    int32_t zStart = 0, zSpan = 0;
  };
  virtual FrameEndNote GetFrameEndNote() { return {}; }

 protected:
  virtual ~CGUIView() = default;
};

// The model-change listener of control views: rebuilds the look from the model.
class IUpdateEvent {
 public:
  virtual void OnUpdate() = 0;
  virtual ~IUpdateEvent() = default;
};

}  // namespace partsengine
