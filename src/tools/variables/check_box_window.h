// The strip of check boxes above the variable viewer's lists: one box per variable group, ticked
// while the group's globals are shown. A click flips the group, re-applies the filter and tells
// the parent (command 400). The groups' flags are kept in the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32only/font.h"
#include "tools/kit/kit_window.h"

namespace dpvariable {

class CVarDocument;

// A "BUTTON" check box: a box and its text; a click sends WM_COMMAND (id, BN_CLICKED) to the
// parent, which sets the check (the box does not flip itself).
class CCheckButton : public CWindow {
 public:
  static constexpr uint32_t kBnClicked = 0;
  static constexpr int32_t kBoxSize = 13;

  bool Create(HWND parent, const std::string& text, uint64_t id, int32_t x, int32_t y,
              int32_t width, int32_t height);
  void SetCheck(bool checked);
  bool GetCheck() const { return m_checked; }
  uint64_t Id() const { return m_id; }
  const std::string& Text() const { return m_text; }

  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }

 private:
  win32only::CFont m_font;
  std::string m_text;  // system code page
  HWND m_parent = nullptr;
  uint64_t m_id = 0;
  bool m_checked = false;
  bool m_pressed = false;
};

class CCheckBoxWindow : public CWindow {
 public:
  static constexpr int32_t kBoxWidth = 150;
  static constexpr int32_t kBoxHeight = 20;
  static constexpr int kFirstId = 400;
  // The group flags sit in a key of their own, so that no group name can overwrite one of the
  // viewer's other values.
  static constexpr const char* kGroupsKey = "Software\\Zoduruzir\\Halm2IDE\\DPVariable\\Groups";

  // The strip as a visible child of the parent over the document's groups (not owned); the
  // caller places it.
  bool Create(HWND parent, CVarDocument* document);
  const std::vector<std::unique_ptr<CCheckButton>>& Buttons() const { return m_buttons; }

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnCommand(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

 private:
  CVarDocument* m_document = nullptr;
  HWND m_parent = nullptr;
  std::vector<std::unique_ptr<CCheckButton>> m_buttons;
};

}  // namespace dpvariable
