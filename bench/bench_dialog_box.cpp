// Plain program: the dialogs' glyph atlas and a plain box, in CPU time of the main thread. Run
// on an X server (a plain box needs a display; xvfb-run will do), one process a round; prints
// one line:
//   first_box    the process's first box, from the request to its first drawn frame (the font
//                system's start, the face lookups and the atlas included)
//   frame        a drawn frame of that box, the mean of 200 (of the count given as argument;
//                0 ends the box at its first frame, for an instruction counter)
//   atlas_box    the box's atlas (the box face, its text) built again in a new context
//   atlas_ja     an atlas of the box face and of the Japanese dialogs' face, each holding the
//                kana, the full-width forms and the 2,965 kanji of JIS level 1
//   label_line   a drawn frame of a dialog whose label holds one line, the mean of 30 after
//                its first 10
//   label_mib    the same with a mebibyte of text in the label, scrolling: a text measured
//                once, not every frame, keeps this near label_line
// No reference in the run: compare builds round by round (bench/README.md).
#include <iconv.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/host/imgui_window.h"
#include "platform/host/message_box.h"
#include "platform/message_box.h"
#include "support/dialog_templates.h"

namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The kana, the full-width forms and JIS level 1's kanji (Shift JIS 889F to 9872), in UTF-8.
std::string JapaneseSet() {
  std::string sjis;
  for (int lead = 0x88; lead <= 0x98; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F || (lead == 0x88 && trail < 0x9F) || (lead == 0x98 && trail > 0x72))
        continue;
      sjis += char(lead);
      sjis += char(trail);
    }
  std::string utf8(sjis.size() * 2, '\0');
  iconv_t cd = iconv_open("UTF-8", "CP932");
  char* in = sjis.data();
  char* out = utf8.data();
  size_t inLeft = sjis.size(), outLeft = utf8.size();
  iconv(cd, &in, &inLeft, &out, &outLeft);
  iconv_close(cd);
  utf8.resize(utf8.size() - outLeft);
  std::string kana;
  const auto add = [&kana](unsigned c) {
    kana += char(0xE0 | (c >> 12));
    kana += char(0x80 | ((c >> 6) & 0x3F));
    kana += char(0x80 | (c & 0x3F));
  };
  for (unsigned c = 0x3000; c <= 0x30FF; ++c) add(c);
  for (unsigned c = 0xFF01; c <= 0xFF9F; ++c) add(c);
  return kana + utf8;
}

// Ends the dialog when its window is closed.
class ClosingLogic : public platform::DialogLogic {
 public:
  int OnCommand(int, const std::vector<platform::DialogItem>&) override {
    return platform::kDialogStaysOpen;
  }
  int OnClose() override { return 0; }
};

// The mean CPU time of a drawn frame of a dialog whose label holds the text, over 30 frames
// after the first 10 (which load the font and lay the text out).
double LabelFrameSeconds(const std::string& text) {
  platform::DialogTemplate dialog = omrtest::LabelBoxTemplate("Bench", "黑体", 300, 200, text);
  constexpr int kFrom = 10, kTo = 40;
  int frames = 0;
  double start = 0, seconds = 0;
  platform::SetDialogFrameHook([&](platform::Window& window, const platform::DialogLayout&) {
    if (++frames == kFrom) start = ThreadSeconds();
    if (frames != kTo) return;
    seconds = ThreadSeconds() - start;
    platform::HostEvent close;
    close.kind = platform::HostEventKind::kClose;
    window.InjectEvent(close);
  });
  ClosingLogic logic;
  platform::RunDialogWindow(dialog, logic, nullptr);
  platform::SetDialogFrameHook(nullptr);
  return seconds / (kTo - kFrom);
}

}  // namespace

int main(int argc, char** argv) {
  // The frames the box is drawn for: fewer under an instruction counter (the first alone, 0).
  const int kFrames = argc > 1 ? std::atoi(argv[1]) : 200;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::MessageBoxService> boxes = platform::CreateSDLMessageBoxService();
  double start = 0, firstFrame = -1, secondFrame = 0, lastFrame = 0;
  int frames = 0;
  platform::SetDialogFrameHook([&](platform::Window& window, const platform::DialogLayout&) {
    const double now = ThreadSeconds();
    if (++frames == 1) firstFrame = now;
    if (frames == 2) secondFrame = now;
    lastFrame = now;
    if (frames == (kFrames > 0 ? kFrames + 2 : 1)) {
      platform::HostEvent close;
      close.kind = platform::HostEventKind::kClose;
      window.InjectEvent(close);
    }
  });
  const std::string text =
      platform::Sys("配列の範囲外です\n行 12\n\n関数呼び出しスタック:\nmain\nsub(1)");
  start = ThreadSeconds();
  platform::MessageBoxRequest request;
  request.caption = "Bench";
  request.text = text;
  boxes->Show(request);
  platform::SetDialogFrameHook(nullptr);
  if (firstFrame < 0) {
    std::fprintf(stderr, "no box was drawn\n");
    return 1;
  }

  const auto build = [](const char* face, const std::string& utf8) {
    const double before = ThreadSeconds();
    platform::ImGuiWindowContext context(platform::Sys(face), 9,
                                         platform::ImGuiWindowContext::FontLoad::kOnFirstBuild);
    context.AddTexts({utf8});
    context.RebuildFonts();
    return ThreadSeconds() - before;
  };
  const double atlasBox = build("黑体", platform::ToUtf8(text));
  const std::string japanese = JapaneseSet();
  const double atlasJa = build("黑体", japanese) + build("MS UI Gothic", japanese);
  std::string mebibyte;
  for (int line = 0; mebibyte.size() < (1u << 20); ++line)
    mebibyte += "Line " + std::to_string(line) + " of many words, wrapped where the box ends.\n";
  mebibyte.resize(1u << 20);
  const double labelLine = LabelFrameSeconds("One line.");
  const double labelMib = LabelFrameSeconds(mebibyte);
  std::printf(
      "first_box %.6f frame %.6f atlas_box %.6f atlas_ja %.6f label_line %.6f label_mib %.6f\n",
      firstFrame - start, (lastFrame - secondFrame) / std::max(kFrames, 1), atlasBox, atlasJa,
      labelLine, labelMib);
  return 0;
}
