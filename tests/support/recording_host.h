// A host bundle for tests whose services write what the runtime asks of them into one log, in
// UTF-8 and in order, on top of the null versions (windows keep queues and take injected
// events; the audio stream is pulled by hand).
//
//   omrtest::RecordingHost host;
//   window.UseHost(&host.Services());
//   ...
//   EXPECT_EQ(host.Log(), (std::vector<std::string>{"main: create 320x240 テスト", "main: show"}));
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/host_services.h"

namespace omrtest {

class LoggingAudioDevice;

class RecordingHost {
 public:
  RecordingHost();
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  platform::HostServices& Services() { return *m_services; }

  // Entries such as "main: create 320x240 <title>", "tool: show", "main: hide",
  // "main: title <title>", "main: destroy", "gpu: attach main", "gpu: swap", "gpu: detach",
  // "audio: open", "audio: close", "clipboard: set <text>", "text input: start main",
  // "text input: rect 1,2,3,4", "text input: font -15,400,<face>", "text input: stop".
  std::vector<std::string> Log() const;
  void ClearLog();
  void Record(std::string entry);

  // The cursor position (client pixels) and keyboard focus every window reports from now on;
  // without it they report what the null window does (no cursor, no focus).
  void SetPointer(int32_t x, int32_t y, bool focus);
  bool GetPointer(int32_t* x, int32_t* y, bool* focus) const;

  // The main window's strip has taken input (a click on it) that no frame has drawn yet, until
  // the next presented frame, which logs "main: strip frame" (or "strip frame black").
  void SetStripInput();
  bool HasStripInput() const;
  bool TakeStripInput();

  // Pulls frames from the open audio stream as the audio thread would (empty when not open).
  std::vector<int16_t> PullAudio(uint32_t frameCount);

 private:
  mutable std::mutex m_lock;
  std::vector<std::string> m_log;
  std::unique_ptr<platform::HostServices> m_services;
  LoggingAudioDevice* m_audio = nullptr;  // owned by m_services
  bool m_pointerSet = false;
  int32_t m_pointerX = 0;
  int32_t m_pointerY = 0;
  bool m_focus = false;
  bool m_stripInput = false;
};

}  // namespace omrtest
