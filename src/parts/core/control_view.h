// What the parts core reaches on a control view beyond the CGUIView slots: its readers and the
// few values and hooks of scroll bars, check boxes and radio button boxes. A view offers the ones
// of its kind; the core asks for them with dynamic_cast.
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/gui_model.h"
#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

// The readers of a control view's own state, given the values of the component's loader: the
// image version and whether references to other parts are dropped (activities), or the version
// and the lookup from part names to numbers.
class IControlViewReader {
 public:
  virtual bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in,
                          bool dropReferences) = 0;
  virtual bool ReadEX(int32_t version, IEXReader* reader, const std::string& prefix,
                      const CGUIModel::NumberOfName& numberOf) = 0;
  virtual ~IControlViewReader() = default;
};

class IScrollbarControl {
 public:
  // A new scroll bar is vertical; this turns it horizontal (left and right button looks).
  virtual void SetHorizontal() = 0;
  virtual int32_t GetScrollValue() = 0;
  virtual float GetAlphaRatio() = 0;
  virtual ~IScrollbarControl() = default;
};

class ICheckBoxControl {
 public:
  virtual bool IsChecked() = 0;
  virtual ~ICheckBoxControl() = default;
};

class IRadioButtonBoxControl {
 public:
  // Unregisters the box from every listed check box, empties the list and notifies.
  virtual void ClearCheckBoxes() = 0;
  // Adds a check-box part by number (moved to the end of the list) and notifies.
  virtual void AddCheckBox(int32_t number) = 0;
  virtual ~IRadioButtonBoxControl() = default;
};

}  // namespace partsengine
