// CClipboardWrapper over the application's clipboard.
#include "parts/core/clipboard_wrapper.h"

#include "platform/win32only/clipboard.h"

namespace partsengine {

// Passes text to the shared clipboard, or to a wrapper made for the single call when a host was
// given or no shared one exists; reading chooses by the host alone.
void CClipboardWrapper::SetText(const std::string& text) {
  win32only::CClipboard* shared = m_host ? nullptr : win32only::GetClipboard();
  if (shared) {
    shared->SetText(text);
    return;
  }
  win32only::CClipboard passing(m_host);
  passing.SetText(text);
}

std::string CClipboardWrapper::GetText() {
  if (!m_host) return win32only::GetClipboardText();
  win32only::CClipboard passing(m_host);
  return passing.GetText();
}

}  // namespace partsengine
