// The small main-system services.
#include "app/small_services.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "data/main_ex_file.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/open_web_dialog.h"
#include "platform/path_open.h"
#include "platform/string_wrapper.h"

namespace halm0 {

// Provides small run-time services: a timer counted from a movable base, a finalizer list, a
// screen-saver block that expires, two presentation options, and the opening of web pages. The
// timer answers a 32-bit difference, which stays right when the clock wraps past its base. The
// options and the web opener reach the device and the window through callbacks, which may be empty
// and are then skipped.
uint32_t LTimer::GetTime() { return GetMonotonicTime() - m_base; }

void LTimer::ResetBase() { m_base = GetMonotonicTime(); }

// The pointer is stored without an AddRef, so ReleaseAll gives up the caller's reference; a
// pointer added twice is released twice. A null is kept but skipped.
void CSetCallback::AddFinalizer(IInterface* finalizer) { m_finalizers.push_back(finalizer); }

void CSetCallback::ReleaseAll() {
  // Index loop: a finalizer's end-of-run work may register another one.
  for (size_t i = 0; i < m_finalizers.size(); ++i) {
    if (m_finalizers[i]) m_finalizers[i]->Release();
  }
  m_finalizers.clear();
}

CDisableScreensaver::CDisableScreensaver() : m_switchedOn(GetMonotonicTime()) {}

void CDisableScreensaver::SetDisabled(bool disabled) {
  m_on = disabled;
  // Each call with true restarts the hold, even when already on, so a lasting block needs repeated
  // calls.
  if (disabled) m_switchedOn = GetMonotonicTime();
}

bool CDisableScreensaver::IsDisabled() {
  if (!m_on) return false;
  // At 29999 ms the block still holds; at 30000 ms it has lapsed, although m_on stays true.
  return GetMonotonicTime() - m_switchedOn < kHoldMilliseconds;
}

bool CDXOption::Set(int32_t number, int32_t value) {
  if (number != 0 && number != 1) return false;
  // An unchanged value must not cost a device rebuild.
  if (m_options[number] == value) return true;
  // Stored before the rebuild, so that the callback already finds the new value through Get.
  m_options[number] = value;
  return m_rebuild ? m_rebuild() : true;
}

bool CDXOption::Get(int32_t number, int32_t* value) {
  if ((number != 0 && number != 1) || !value) return false;
  *value = m_options[number];
  return true;
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case. The cast keeps bytes
    // above 127 from reaching tolower as negative numbers, which is undefined.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The length test must come first, or the subtraction would wrap around.
  return text.size() >= suffix.size() &&
         StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

void LOpenWeb::DescribeAddress(std::string_view text, const char** caption, const char** message) {
  if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://")) {
    *caption = platform::Sys("インターネット接続確認");
    *message = platform::Sys("インターネットに接続します。よろしいですか？");
  } else {
    *caption = platform::Sys("webブラウザ起動確認");
    *message = platform::Sys("webブラウザを開きます。よろしいですか？");
  }
}

bool LOpenWeb::IsHTMLPath(std::string_view path) {
  // Refuses a bare "htm". No dot is asked for, so "xhtm" passes.
  if (path.size() < 4) return false;
  return EndsWithNoCase(path, "html") || EndsWithNoCase(path, "htm");
}

void LOpenWeb::OpenURL(const char* url) {
  std::string_view text = url ? url : "";
  // Runs before the confirmation, so full screen is left even when the user then declines.
  if (m_leaveFullScreen) m_leaveFullScreen();
  const char* caption = nullptr;
  const char* message = nullptr;
  DescribeAddress(text, &caption, &message);
  usernotice::COpenWebDlg dialog;
  dialog.SetCaption(caption);
  dialog.SetAddress(text);
  dialog.SetMessage(message);
  if (dialog.DoModal() == 1) LaunchExternal(text);
}

void LOpenWeb::OpenHTML(const char* path) {
  std::string_view text = path ? path : "";
  if (!IsHTMLPath(text)) return;
  if (m_leaveFullScreen) m_leaveFullScreen();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  LaunchExternal(text);
}

void LaunchExternal(std::string_view text) {
  platform::OpenWithSystem(text, filesystem::GetProcessBaseFolder());
}

std::string GetMainEXString(const char* key, std::string_view defaultText) {
  mainex::CMainEXFile* mainEx = mainex::GetMainEXFile();
  if (!mainEx || !key || !mainEx->IsExist(key)) return std::string(defaultText);
  common::CStringWrapper out;
  mainEx->GetString(key, &out);
  return out.Text();
}

}  // namespace halm0
