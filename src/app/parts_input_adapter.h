// The parts engine's view of the input engine, and the parts engine's component with that view
// bound for the life of the engine (the parts layer does not see the app).
#pragma once

#include <cstdint>

#include "iface/component.h"
#include "parts/core/parts_input.h"

namespace partsengine {

class CTuvoInputWrapper : public IPartsInput {
 public:
  // The input engine bound to the main system's input services.
  bool IsReady() override;
  bool IsWindowActive() override;
  bool IsKeyDown(int32_t virtualKey) override;
  bool GetCursor(int32_t& x, int32_t& y) override;
  // The main window's wheel counters, up then down; false without a wheel.
  bool ReadWheel(int32_t& first, int32_t& second) override;
};

// The main window's text-input object (looked up at each call, so a reset's new window is used).
class CMainWindowTextInput : public IPartsTextInput {
 public:
  void SetCompositionFont(int32_t size, const std::string& face, int32_t weight) override;
  void SetCompositionPos(int32_t x, int32_t y) override;
  std::string GetResultText() override;
  void ClearResult() override;
  bool IsComposing() override;
  bool GetCandidates() override;
  uint32_t GetEndedCompositions() override;
  void Begin() override;
  void End() override;
  void OpenIme() override;
  void CloseIme() override;
};

// PartsEngineComponent with the wrapper and the text input bound at creation and the null input
// restored at destruction.
const ComponentDescriptor& PartsEngineWithInputComponent();

}  // namespace partsengine
