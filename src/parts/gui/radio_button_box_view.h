// CGUIRadioButtonBoxModel and CGUIRadioButtonBoxView: the radio box (parts type 9), an
// invisible control that keeps at most one of its listed check boxes checked, and the checked
// one checked when it is clicked again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/control_view.h"
#include "parts/gui/control_frame.h"

class IEXReader;

namespace partsengine {

class CGUICheckBoxView;

class CGUIRadioButtonBoxModel : public CGUIControlModel {
 public:
  // Moves the number to the end of the list (each step notifies).
  void Add(int32_t number);
  // Notifies when the number was listed.
  void Remove(int32_t number);
  // Notifies when the list was not empty.
  void Clear();

  /* Image: int32 count, then each number as int32. Reading empties the list first; a count of
   * 0 or less is an empty list; a short image fails with the numbers read so far listed. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(fileimage::CFileImageAnalyser& in);
  // One line "チェックボックスリスト = [" with each part's quoted name and ", ", then "]"; nothing
  // for an empty list.
  void WriteText(const std::string& prefix, std::string& text,
                 const CGUIModel::NameOfNumber& nameOf) const;
  // The string array "チェックボックスリスト" of part names; an absent define gives an empty list.
  void LoadEX(IEXReader* reader, const std::string& prefix,
              const CGUIModel::NumberOfName& numberOf);

  std::vector<int32_t> m_list;

 private:
  // The list the numbers would make when added one after another (notifies once on a change).
  void SetAll(std::vector<int32_t> numbers);
};

class CGUIRadioButtonBoxView : public CGUIControlView, public IRadioButtonBoxControl {
 public:
  CGUIRadioButtonBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                         CGUIComponent* component);

  CGUIRadioButtonBoxModel& GetModel() { return m_model; }
  /* Nothing for the owner's own number or a number that is no check box. A checked box joining
   * a group that has a checked box is unchecked first. */
  void AddCheckBox(int32_t number) override;
  void RemoveCheckBox(int32_t number);
  void ClearCheckBoxes() override;
  bool IsListed(int32_t number) const;
  // Whether any listed check box is checked.
  bool IsAnyChecked();

  // A listed box that became checked unchecks the others; one that became unchecked is checked
  // again. Not passed on: each check box tells its own owner.
  void OnCheckChanged(IEventSender* sender, int32_t checked) override;

 protected:
  CGUIControlModel& GetControlModel() override { return m_model; }
  // Registers on every listed check box.
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  // An activity's part drops the list: the activity relinks it by name.
  bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in,
                       bool dropReferences) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const CGUIModel::NameOfNumber& nameOf) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const CGUIModel::NumberOfName& numberOf) override;

 private:
  ~CGUIRadioButtonBoxView() override;
  /* The check box view of a listed part; null when the part is gone or has become another
   * kind of control (it stays listed and is skipped, never turned back into a check box). */
  CGUICheckBoxView* FindCheckBox(int32_t number) const;

  CGUIRadioButtonBoxModel m_model;
  bool m_reacting = true;
};

}  // namespace partsengine
