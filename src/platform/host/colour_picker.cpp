// The ImGui colour picker.
#include "platform/host/colour_picker.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/imgui_window.h"
#include "platform/message_box.h"

namespace platform {

namespace {

// Both end codes are 0 or more because the tool window's loop takes a negative answer as "go on".
constexpr int kOk = 1;
constexpr int kCancel = 0;

// Holds the colour being edited as three floats apart from the request, so the request's colour
// changes only when Accept runs; cancelling or closing leaves it as it was.
class Picker {
 public:
  explicit Picker(ColourDialogRequest& request) : m_request(request) {
    // Red is the lowest byte, then green, then blue: 0x00FF8000 gives 0, 128/255 (about 0.502) and
    // 1.
    for (int i = 0; i < 3; ++i) m_rgb[i] = float((request.colour >> (8 * i)) & 0xFF) / 255.0f;
  }

  int Frame(Window& window) {
    // Input comes before the drawing, and an end it gives stands: the buttons below count only
    // while end is negative.
    int end = TakeInput(window);
    ImGuiIO& io = ImGui::GetIO();
    int32_t width = 0, height = 0;
    window.GetClientSize(&width, &height);
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##colour", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::ColorPicker3("##picker", m_rgb, ImGuiColorEditFlags_NoSidePreview);
    for (size_t i = 0; i < m_request.customColours.size(); ++i) {
      const uint32_t c = m_request.customColours[i];
      const ImVec4 swatch(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                          float((c >> 16) & 0xFF) / 255.0f, 1.0f);
      // The swatches share one label, so the index keeps their ImGui ids apart.
      ImGui::PushID(int(i));
      if (ImGui::ColorButton("##custom", swatch)) {
        m_rgb[0] = swatch.x;
        m_rgb[1] = swatch.y;
        m_rgb[2] = swatch.z;
      }
      ImGui::PopID();
      // Rows of eight: after index 7 the line is left to break.
      if ((i + 1) % 8 != 0) ImGui::SameLine();
    }
    if (ImGui::Button("OK", ImVec2(80, 0)) && end < 0) end = Accept();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80, 0)) && end < 0) end = kCancel;
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return end;
  }

 private:
  int Accept() {
    uint32_t colour = 0;
    // Adding 0.5 rounds to nearest, so an untouched channel comes back exact: 128/255 becomes
    // 128.5 and is cut to 128. The clamp keeps a channel from spilling into the next byte.
    for (int i = 0; i < 3; ++i)
      colour |= uint32_t(std::clamp(m_rgb[i], 0.0f, 1.0f) * 255.0f + 0.5f) << (8 * i);
    m_request.colour = colour;
    return kOk;
  }

  // Stops after one mouse button change and leaves the rest queued, so that a press and its
  // release reach ImGui in separate frames. Answers -1 while the picker stays open.
  int TakeInput(Window& window) {
    ImGuiIO& io = ImGui::GetIO();
    WindowMessage m;
    while (window.PeekMessage(&m)) {
      const MouseInput mouse = FeedImGuiMouse(m, io);
      if (mouse == MouseInput::kButton) return -1;
      if (mouse == MouseInput::kTaken) continue;
      if (m.message == WM_KEYDOWN && m.wParam == uint64_t(VK_ESCAPE)) return kCancel;
      if (m.message == WM_KEYDOWN && m.wParam == uint64_t(VK_RETURN)) return Accept();
      if (m.message == WM_CLOSE) return kCancel;
    }
    return -1;
  }

  ColourDialogRequest& m_request;
  float m_rgb[3] = {};
};

class SDLColourDialogService : public ColourDialogService {
 public:
  bool Show(ColourDialogRequest* request) override {
    ImGuiWindowContext context(Sys("MS UI Gothic"), 9);
    // The labels' characters are added before the fonts are rebuilt below.
    context.AddTexts({"OK", "Cancel", "RGBHSV#0123456789:"});
    Picker picker(*request);
    context.RebuildFonts();
    Window* owner = request->owner ? request->owner : MessageBoxOwner();
    // The hook gets an empty layout, since the picker has no dialog items.
    const int end = RunImGuiToolWindow(
        "Colour", 360, 380, context, owner, [&](Window& window) { return picker.Frame(window); },
        [](Window& window) { CallDialogFrameHook(window, {}); });
    return end == kOk;
  }
};

}  // namespace

std::unique_ptr<ColourDialogService> CreateSDLColourDialogService() {
  return std::make_unique<SDLColourDialogService>();
}

}  // namespace platform
