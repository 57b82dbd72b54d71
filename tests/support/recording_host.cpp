// The recording host services.
#include "support/recording_host.h"

#include <utility>

#include "platform/codepage.h"

namespace omrtest {

namespace {

// Sets up the host services a test runs against, so that selected calls on windows, GPU, audio,
// clipboard and text input leave entries in one shared log. Every service keeps a reference to the
// RecordingHost that built it and logs through its Record, so entries from different services
// interleave in call order. Windows forward to an inner null window that holds the real state,
// while the other services keep a little state of their own. The pointer and the strip flag travel
// the other way: tests set them on the host and windows read them. One mutex in the host guards
// the log, pointer and strip flag, but not the services' own state.
const char* RoleName(platform::WindowRole role) {
  return role == platform::WindowRole::kMain ? "main" : "tool";
}

// A null window that logs what is asked of its host side.
class RecordingWindow : public platform::Window {
 public:
  RecordingWindow(RecordingHost& host, std::unique_ptr<platform::Window> inner)
      : m_host(host), m_inner(std::move(inner)) {}

  bool Create(const platform::WindowParams& p) override {
    // Logged before the inner call, so an attempt that fails still leaves its entry. The size is
    // the one asked for, not one read back from the window.
    Record("create " + std::to_string(p.clientWidth) + "x" + std::to_string(p.clientHeight) + " " +
           platform::ToUtf8(p.title));
    return m_inner->Create(p);
  }
  void Destroy() override {
    // Logs only while the window exists, so a repeated Destroy adds no second entry. The test has
    // to precede the inner Destroy, which may change its answer.
    if (m_inner->IsCreated()) Record("destroy");
    m_inner->Destroy();
  }
  bool IsCreated() const override { return m_inner->IsCreated(); }
  platform::WindowRole Role() const override { return m_inner->Role(); }
  void Show(platform::WindowVisibility visibility) override {
    Record(visibility == platform::WindowVisibility::kShown ? "show" : "hide");
    m_inner->Show(visibility);
  }
  void SetTitle(std::string_view sysTitle) override {
    Record("title " + platform::ToUtf8(sysTitle));
    m_inner->SetTitle(sysTitle);
  }
  bool GetClientSize(int32_t* w, int32_t* h) override { return m_inner->GetClientSize(w, h); }
  bool GetClientPos(int32_t* x, int32_t* y) override { return m_inner->GetClientPos(x, y); }
  bool GetCursorPos(int32_t* x, int32_t* y) override {
    bool focus = false;
    // A pointer set on the host wins over the null window, and main and tool windows alike report
    // the same client coordinates. The focus value is only needed to fill GetPointer's third
    // argument.
    return m_host.GetPointer(x, y, &focus) || m_inner->GetCursorPos(x, y);
  }
  bool HasFocus() override {
    int32_t x = 0, y = 0;
    bool focus = false;
    // Once a pointer is set its focus flag is the answer, even when false. Joining the two with ||
    // instead would let the inner window override a deliberate "no focus".
    return m_host.GetPointer(&x, &y, &focus) ? focus : m_inner->HasFocus();
  }
  void PostMessage(const platform::WindowMessage& m) override { m_inner->PostMessage(m); }
  void PostQuitMessage(int32_t code) override { m_inner->PostQuitMessage(code); }
  bool PeekMessage(platform::WindowMessage* m) override { return m_inner->PeekMessage(m); }
  bool WaitMessage(uint32_t ms) override { return m_inner->WaitMessage(ms); }
  std::string CompositionText() const override { return m_inner->CompositionText(); }
  bool InjectEvent(const platform::HostEvent& e) override { return m_inner->InjectEvent(e); }
  void* NativeHandle() override { return nullptr; }
  bool GetDisplayMetrics(platform::DisplayMetrics* m) override {
    return m_inner->GetDisplayMetrics(m);
  }
  bool GetWindowRect(int32_t* l, int32_t* t, int32_t* r, int32_t* b) override {
    return m_inner->GetWindowRect(l, t, r, b);
  }
  bool SetWindowRect(int32_t l, int32_t t, int32_t w, int32_t h) override {
    Record("place " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) + "x" +
           std::to_string(h));
    return m_inner->SetWindowRect(l, t, w, h);
  }
  bool IsMinimized() override { return m_inner->IsMinimized(); }
  bool IsMaximized() override { return m_inner->IsMaximized(); }
  bool Restore() override {
    Record("restore");
    return m_inner->Restore();
  }
  void Minimize() override {
    Record("minimize");
    m_inner->Minimize();
  }
  void SetCapture(bool on) override {
    Record(on ? "capture on" : "capture off");
    m_inner->SetCapture(on);
  }
  void SetMenuBar(const platform::MenuBar& menu) override { m_inner->SetMenuBar(menu); }
  void SetSystemMenu(const platform::MenuBar& items) override { m_inner->SetSystemMenu(items); }
  // The strip flag is taken rather than read, so one SetStripInput gives one strip entry however
  // many frames follow. Frames with no pending strip input go unlogged.
  void PresentFrame(platform::ClientContent content) override {
    // A presented frame draws the strip and answers its input.
    if (m_host.TakeStripInput())
      Record(content == platform::ClientContent::kBlack ? "strip frame black" : "strip frame");
    m_inner->PresentFrame(content);
  }
  bool StripHasUndrawnInput() override {
    // Only looks at the flag; clearing it is left to PresentFrame, so asking repeatedly does not
    // lose the input.
    return Role() == platform::WindowRole::kMain && m_host.HasStripInput();
  }
  // Ends at the log: unlike the other setters here, nothing is passed to the inner window.
  void SetTopEdgeMenu(int32_t top, int32_t height) override {
    Record("top-edge menu " + std::to_string(top) + " " + std::to_string(height));
  }

 private:
  // The parentheses make ": " + what a std::string first; without them two plain character
  // pointers would be added, which does not compile. A tool window recording "show" gives "tool:
  // show".
  void Record(const std::string& what) { m_host.Record(RoleName(Role()) + (": " + what)); }

  RecordingHost& m_host;
  std::unique_ptr<platform::Window> m_inner;
};

class RecordingWindowSystem : public platform::WindowSystem {
 public:
  explicit RecordingWindowSystem(RecordingHost& host) : m_host(host) {}
  std::unique_ptr<platform::Window> CreateMainWindow() override {
    // The null system makes the window and the wrapper takes ownership of it, so the inner window
    // lives exactly as long as the recording one.
    return std::make_unique<RecordingWindow>(m_host, m_null->CreateMainWindow());
  }

 private:
  RecordingHost& m_host;
  std::unique_ptr<platform::WindowSystem> m_null = platform::CreateNullWindowSystem();
};

class RecordingToolWindows : public platform::ToolWindowService {
 public:
  explicit RecordingToolWindows(RecordingHost& host) : m_host(host) {}
  std::unique_ptr<platform::Window> CreateToolWindow() override {
    return std::make_unique<RecordingWindow>(m_host, m_null->CreateToolWindow());
  }

 private:
  RecordingHost& m_host;
  std::unique_ptr<platform::ToolWindowService> m_null = platform::CreateNullToolWindowService();
};

class RecordingGpu : public platform::GpuDevice {
 public:
  explicit RecordingGpu(RecordingHost& host) : m_host(host) {}
  bool Attach(platform::Window& window) override {
    m_host.Record(std::string("gpu: attach ") + RoleName(window.Role()));
    // Attaching succeeds only for a window that has been created, yet the entry above is written
    // either way. The result is also what IsAttached and MakeCurrent report afterwards.
    return m_attached = window.IsCreated();
  }
  void Detach() override {
    // Silent unless attached, so a Detach after a failed Attach leaves no entry.
    if (m_attached) m_host.Record("gpu: detach");
    m_attached = false;
  }
  bool IsAttached() const override { return m_attached; }
  bool MakeCurrent() override { return m_attached; }
  void Swap() override { m_host.Record("gpu: swap"); }
  void* GetProcAddress(const char*) override { return nullptr; }

 private:
  RecordingHost& m_host;
  bool m_attached = false;
};

class RecordingClipboard : public platform::Clipboard {
 public:
  explicit RecordingClipboard(RecordingHost& host) : m_host(host) {}
  bool SetText(std::string_view sysText) override {
    // Only the log entry is converted to UTF-8. The stored text keeps the bytes it came in, so
    // GetText returns exactly what was set.
    m_host.Record("clipboard: set " + platform::ToUtf8(sysText));
    m_text.assign(sysText);
    return true;
  }
  std::string GetText() override { return m_text; }

 private:
  RecordingHost& m_host;
  std::string m_text;
};

class RecordingTextInput : public platform::TextInput {
 public:
  explicit RecordingTextInput(RecordingHost& host) : m_host(host) {}
  void Start(platform::Window& window) override {
    m_host.Record(std::string("text input: start ") + RoleName(window.Role()));
    m_active = true;
  }
  void Stop() override {
    m_host.Record("text input: stop");
    m_active = false;
  }
  bool IsActive() const override { return m_active; }
  void SetCompositionRect(const platform::TextInputRect& r) override {
    m_host.Record("text input: rect " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                  std::to_string(r.width) + "," + std::to_string(r.height));
  }
  void SetCompositionFont(const platform::TextInputFont& f) override {
    m_host.Record("text input: font " + std::to_string(f.height) + "," + std::to_string(f.weight) +
                  "," + f.face);
  }

 private:
  RecordingHost& m_host;
  bool m_active = false;
};

}  // namespace

// Stands outside the unnamed namespace because the header forward-declares it in omrtest for the
// m_audio pointer; inside, it would be a different type.
class LoggingAudioDevice : public host::AudioDevice {
 public:
  explicit LoggingAudioDevice(RecordingHost& host) : m_host(host) {}
  bool Open(host::AudioSource* source) override {
    m_host.Record("audio: open");
    // The source is borrowed, so it must stay alive until Close. A null source still logs "audio:
    // open" but leaves the device closed and returns false.
    m_source = source;
    return source != nullptr;
  }
  void Close() override {
    if (m_source) m_host.Record("audio: close");
    m_source = nullptr;
  }
  bool IsOpen() const override { return m_source != nullptr; }
  std::vector<int16_t> Pull(uint32_t frameCount) {
    std::vector<int16_t> samples;
    if (!m_source) return samples;
    // The count is widened before multiplying by the channel count. New elements are zero, so
    // samples the source leaves unwritten come out as silence.
    samples.resize(size_t(frameCount) * kChannels);
    m_source->RenderAudio(int(frameCount), samples.data());
    return samples;
  }

 private:
  RecordingHost& m_host;
  host::AudioSource* m_source = nullptr;
};

// Starts from the complete null bundle and swaps in the recording services, so any service not
// replaced here stays the null one. The services keep a reference to this host, which therefore
// must not move.
RecordingHost::RecordingHost() : m_services(platform::CreateNullHostServices()) {
  m_services->windows = std::make_unique<RecordingWindowSystem>(*this);
  m_services->toolWindows = std::make_unique<RecordingToolWindows>(*this);
  m_services->gpu = std::make_unique<RecordingGpu>(*this);
  auto audio = std::make_unique<LoggingAudioDevice>(*this);
  // Taken before the move, which leaves the local pointer null. It stays valid only while
  // m_services keeps this device, so replacing the audio service would break PullAudio.
  m_audio = audio.get();
  m_services->audio = std::move(audio);
  m_services->clipboard = std::make_unique<RecordingClipboard>(*this);
  m_services->textInput = std::make_unique<RecordingTextInput>(*this);
}

RecordingHost::~RecordingHost() = default;

void RecordingHost::SetPointer(int32_t x, int32_t y, bool focus) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Nothing resets this flag, so after the first call the windows no longer fall back to the null
  // window's cursor and focus.
  m_pointerSet = true;
  m_pointerX = x;
  m_pointerY = y;
  m_focus = focus;
}

bool RecordingHost::GetPointer(int32_t* x, int32_t* y, bool* focus) const {
  std::lock_guard<std::mutex> lock(m_lock);
  // The outputs are left untouched here, and the false result is what sends the windows to their
  // inner window.
  if (!m_pointerSet) return false;
  *x = m_pointerX;
  *y = m_pointerY;
  *focus = m_focus;
  return true;
}

std::vector<std::string> RecordingHost::Log() const {
  // The copy is made under the lock, so the caller can compare it while other threads go on
  // recording.
  std::lock_guard lock(m_lock);
  return m_log;
}

void RecordingHost::ClearLog() {
  std::lock_guard lock(m_lock);
  m_log.clear();
}

void RecordingHost::Record(std::string entry) {
  // The mutex is not recursive: calling Record with m_lock already held would deadlock.
  std::lock_guard lock(m_lock);
  m_log.push_back(std::move(entry));
}

std::vector<int16_t> RecordingHost::PullAudio(uint32_t frameCount) {
  // The source renders on the calling thread with m_lock free, so it may itself call Record.
  return m_audio->Pull(frameCount);
}

void RecordingHost::SetStripInput() {
  std::lock_guard lock(m_lock);
  m_stripInput = true;
}

bool RecordingHost::HasStripInput() const {
  std::lock_guard lock(m_lock);
  return m_stripInput;
}

bool RecordingHost::TakeStripInput() {
  std::lock_guard lock(m_lock);
  // Reading and clearing happen under one lock, so two frames presented at once cannot both claim
  // the same input.
  return std::exchange(m_stripInput, false);
}

}  // namespace omrtest
