// A small control on the GUI control frame, for the frame's tests and the fuzz seeds: two
// internal parts side by side (a face with a label and a plain second face), a model of size,
// colour, label, style, CG and FLAT names and a flag, and a count of its rebuilds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/gui/control_frame.h"
#include "parts/gui/plain_cg.h"

namespace omrtest {

class TestControlModel : public partsengine::CGUIControlModel {
 public:
  // The suffixes of the state names derived from a CG or FLAT name.
  static constexpr const char* kStateSuffixes[4] = {"", "/n", "/o", "/d"};

  void SetSize(int32_t width, int32_t height);
  void SetColor(int32_t r, int32_t g, int32_t b);
  void SetLabel(const std::string& text);
  void SetStyle(const partsengine::CCharSpriteProperty& style);
  void SetCGName(const std::string& name);
  void SetFlatName(const std::string& name);
  void SetFlag(bool flag) { Store(m_flag, flag); }

  /* Image: int32 width, height; int32 r, g, b; label; style block; CG name; FLAT name; from
   * version 2 on a flag byte. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  void LoadEX(IEXReader* reader, const std::string& prefix);

  int32_t m_width = 64, m_height = 24;
  std::array<int32_t, 3> m_color = {200, 200, 200};
  std::string m_label;
  partsengine::CCharSpriteProperty m_style;
  std::string m_cgName, m_flatName;
  std::array<std::string, 4> m_cgStates, m_flatStates;
  bool m_flag = false;
};

class TestControlView : public partsengine::CGUIControlView {
 public:
  static constexpr int32_t kType = 0;

  /* pixelBudget 0 builds whatever the model asks for; a fuzz harness gives a budget, and faces
   * larger than it (or labels in fonts larger than 256, or longer than 64 bytes) are then left
   * unbuilt, so one input cannot spend the run's time and memory on one surface. */
  explicit TestControlView(const partsengine::ControlViewRecord& record, int64_t pixelBudget = 0);

  TestControlModel& GetModel() { return m_model; }
  int32_t m_rebuilds = 0;

 protected:
  partsengine::CGUIControlModel& GetControlModel() override { return m_model; }
  void Rebuild() override;
  bool WriteModelBinary(fileimage::CFileImageMaker& out) override;
  bool LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) override;
  bool WriteModelText(const std::string& prefix, std::string& text,
                      const partsengine::CGUIModel::NameOfNumber&) override;
  bool LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                   const partsengine::CGUIModel::NumberOfName&) override;
  // The second face sits right of the first.
  void PlaceInternal(size_t index, float& x, float& y) override;

 private:
  ~TestControlView() override = default;

  bool WithinBudget() const;

  TestControlModel m_model;
  int64_t m_pixelBudget;
};

// The maker a parts factory registers to get test controls for type 0 (null for other types).
partsengine::CGUIView* MakeTestControl(int32_t type, partsengine::CLLPartsFactory* factory,
                                       partsengine::CGUIComponentList* list,
                                       partsengine::CGUIComponent* owner);
// The GUI views of the engine, with the test control for type 0 while no built view answers it
// (made with the pixel budget given).
void RegisterTestControl(partsengine::CLLPartsFactory& factory, int64_t pixelBudget = 0);

}  // namespace omrtest
