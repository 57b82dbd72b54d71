// The built-in accelerator tables.
#include "platform/win32only/accelerator.h"

namespace win32only {

namespace {

// Turns key-down messages into command numbers by searching a fixed table. Load must succeed
// before Translate can match, and it only points the span at this constant array, so nothing is
// copied or owned.
constexpr Accelerator kTable103[] = {
    {platform::VK_RETURN, true, 40020},
    {'R', true, 40021},
    {'S', true, 40022},
    {platform::VK_F11, false, 40212},
};

// WM_KEYDOWN and WM_SYSKEYDOWN carry Alt in bit 29 of lParam.
constexpr int64_t kAltBit = int64_t(1) << 29;

}  // namespace

bool CAccelerator::Load(int resourceId) {
  m_table = {};
  if (resourceId != kMainAccelerators) return false;
  m_table = kTable103;
  return true;
}

bool CAccelerator::Translate(const platform::WindowMessage& message, uint32_t* command) const {
  if (message.message != platform::WM_KEYDOWN && message.message != platform::WM_SYSKEYDOWN)
    return false;
  bool alt = (message.lParam & kAltBit) != 0;
  for (const Accelerator& entry : m_table) {
    // Alt must agree both ways: Enter without Alt misses its entry, and so does F11 with Alt.
    if (uint64_t(entry.virtualKey) != message.wParam || entry.alt != alt) continue;
    if (command) *command = entry.command;
    return true;
  }
  return false;
}

}  // namespace win32only
