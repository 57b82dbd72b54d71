// The clipboard wrapper.
#include "platform/win32only/clipboard.h"

#include <memory>

#include "platform/host/host_services.h"

namespace win32only {

namespace {
// Passes text to and from the host clipboard, through a shared instance or a temporary one.
// SetText and GetText each open, do their work and close again, so callers need no Open of their
// own.
std::unique_ptr<CClipboard> g_clipboard;
}  // namespace

CClipboard::CClipboard(platform::Clipboard* host) : m_host(host) {}

CClipboard::~CClipboard() { Close(); }

bool CClipboard::Open() {
  if (m_open) return true;
  if (!m_host) {
    // Looked up at the first Open, not in the constructor, and kept from then on; a failed lookup
    // is tried again next time.
    platform::HostServices* services = platform::ProcessHostServices();
    if (services) m_host = services->clipboard.get();
  }
  m_open = m_host != nullptr;
  return m_open;
}

void CClipboard::Close() { m_open = false; }

// Answers whether the text got there: closing the clipboard says nothing about that.
bool CClipboard::SetText(std::string_view text) {
  if (!Open()) return false;
  // Text "ab", NUL, "cd" is stored as "ab".
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  bool set = m_host->SetText(text);
  Close();
  return set;
}

std::string CClipboard::GetText() {
  if (!Open()) return {};
  std::string text = m_host->GetText();
  Close();
  return text;
}

bool CreateClipboard() {
  g_clipboard = std::make_unique<CClipboard>();
  return true;
}

void DestroyClipboard() { g_clipboard.reset(); }

CClipboard* GetClipboard() { return g_clipboard.get(); }

std::string GetClipboardText() {
  if (g_clipboard) return g_clipboard->GetText();
  CClipboard passing;
  return passing.GetText();
}

}  // namespace win32only
