// CGUIScene: the reduced screen capture written as a picture file.
#include <cstdint>

#include "iface/graph.h"
#include "parts/core/gui_scene.h"
#include "parts/core/parts_services.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace partsengine {

using platform::Sys;

/* The screen is captured at the view size into a hidden colour-only sprite, stretched into a
 * second one of the asked width and saved from there. Both sprites take the lowest free numbers
 * and are released at the end. Without a view size there is nothing to capture (the height would
 * divide by zero), and a picture that could not be written is no success. */
bool CGUIScene::SaveScreenThumbnail(const std::string& fileName, int32_t width) {
  if (width <= 0) width = 1;
  CGraph graph;
  IGraph* pixels = graph.Get();
  if (!pixels) {
    ErrorBox("%s", Sys("グラフィックライブラリの初期化に失敗しました"));
    return false;
  }
  const int32_t viewWidth = GetMainViewWidth();
  const int32_t viewHeight = GetMainViewHeight();
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (viewWidth <= 0 || viewHeight <= 0 || !engine || fileName.find('\0') != std::string::npos)
    return false;

  CLLSprite screen(engine);
  if (!screen.CreatePixelSurface(viewWidth, viewHeight)) return false;
  pixels->FillPixel(screen.GetWritableSurface(), 0, 0, viewWidth, viewHeight, 0, 0, 0);
  screen.SetShow(false);
  engine->CaptureScreenToSprite(screen.GetNumber());  // a failed capture leaves it black

  const int64_t height = int64_t(width) * viewHeight / viewWidth;
  CLLSprite reduced(engine);
  if (height > INT32_MAX || !reduced.CreatePixelSurface(width, height <= 1 ? 1 : int32_t(height)))
    return false;
  pixels->StretchPixel(reduced.GetWritableSurface(), 0, 0, reduced.GetWidth(), reduced.GetHeight(),
                       screen.GetSurface(), 0.0f, 0.0f, float(viewWidth), float(viewHeight));
  return engine->SaveSpriteCG(reduced.GetNumber(), fileName);
}

}  // namespace partsengine
