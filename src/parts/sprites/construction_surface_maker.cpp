// CConstructionSurfaceMaker: the build of a step list on a canvas, the cache of built surfaces,
// and every step but the text steps.
#include "parts/sprites/construction_surface_maker.h"

#include <algorithm>
#include <climits>

#include "iface/surface.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"

namespace partsengine {

using platform::Sys;
using Step = CConstructionProcess;

namespace {

// Script values are unchecked: sums are taken in 64 bits and pinned to the int range, where they
// lie off every canvas and so fail as any off-canvas rectangle does.
int32_t Pinned(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

bool HasAlphaPlane(const CLLSprite& canvas) {
  ISurface* surface = canvas.GetSurface();
  return surface && surface->HasAlpha();
}

/* ===== canvases ===== */

bool CreateSurface(CLLSprite& canvas, const Step& s) {
  // The previous canvas goes first, so a later create step discards what was drawn before it, and
  // a failed creation does not fall back to the old canvas.
  canvas.ReleaseSprite();
  if (canvas.CreateFilled(s.m_destWidth, s.m_destHeight, 0, 0, 0, 255)) return true;
  DebugPrint(Sys("【構築手順】サーフェイスの作成に失敗しました。幅：%d 高さ：%d\n"), s.m_destWidth,
             s.m_destHeight);
  return false;
}

bool CreatePixelSurface(CLLSprite& canvas, const Step& s) {
  canvas.ReleaseSprite();
  if (s.m_destWidth > 0 && s.m_destHeight > 0 &&
      canvas.CreatePixelSurface(s.m_destWidth, s.m_destHeight))
    return true;
  DebugPrint(Sys("【構築手順】ピクセルのみサーフェイスの作成に失敗しました。幅：%d 高さ：%d\n"),
             s.m_destWidth, s.m_destHeight);
  return false;
}

// An empty name leaves no canvas and succeeds: the next drawing step fails silently.
bool CreateCGSurface(CLLSprite& canvas, const Step& s) {
  canvas.ReleaseSprite();
  if (s.m_cgName.empty() || canvas.LoadCG(s.m_cgName)) return true;
  DebugPrint(Sys("【構築手順】ＣＧサーフェイスの作成に失敗しました。ＣＧ名：%s\n"),
             s.m_cgName.c_str());
  return false;
}

/* ===== fills ===== */

bool Fill(CLLSprite& canvas, const Step& s) {
  const int32_t* c = s.m_color1;
  if (canvas.FillPixel(s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1], c[2]))
    return true;
  DebugPrint(
      Sys("【構築手順】塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d Ｇ：%d "
          "Ｂ：%d\n"),
      s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1], c[2]);
  return false;
}

bool BlendFill(CLLSprite& canvas, const Step& s) {
  const int32_t* c = s.m_color1;
  if (canvas.BlendFillPixel(s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1], c[2],
                            c[3]))
    return true;
  DebugPrint(
      Sys("【構築手順】ブレンド塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d "
          "Ｇ：%d Ｂ：%d Ａ：%d\n"),
      s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1], c[2], c[3]);
  return false;
}

bool AlphaFill(CLLSprite& canvas, const Step& s) {
  const int32_t a = s.m_color1[3];
  // Without an alpha plane there is nothing to fill: the step is logged and skipped but returns
  // true, so the build goes on and its result can still be cached.
  if (!HasAlphaPlane(canvas)) {
    DebugPrint(
        Sys("【構築手順】サーフェイスにアルファマップが含まれていません。\n手順を跳过します。"
            "Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ａ：%d\n"),
        s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, a);
    return true;
  }
  if (canvas.FillAlpha(s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, a)) return true;
  DebugPrint(Sys("【構築手順】アルファのみ塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d "
                 "Ａ：%d\n"),
             s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, a);
  return false;
}

// On a colour-only canvas the alpha is ignored, as the warning says.
bool FillWithAlpha(CLLSprite& canvas, const Step& s) {
  const int32_t* c = s.m_color1;
  bool done;
  if (!HasAlphaPlane(canvas)) {
    DebugPrint(
        Sys("【構築手順】サーフェイスにアルファマップが含まれていません。\nＡ要素を無視してア"
            "ルファ込み塗りつぶしを実行します。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d Ｇ：%d "
            "Ｂ：%d Ａ：%d\n"),
        s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1], c[2], c[3]);
    done = canvas.FillPixel(s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1], c[2]);
  } else {
    done = canvas.FillPixelAlpha(s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1],
                                 c[2], c[3]);
  }
  if (done) return true;
  DebugPrint(Sys("【構築手順】アルファ込み塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d "
                 "Ｒ：%d Ｇ：%d Ｂ：%d Ａ：%d\n"),
             s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight, c[0], c[1], c[2], c[3]);
  return false;
}

// Row i takes c1 + i * (c2 - c1) / height per channel, truncated toward zero.
bool Gradient(CLLSprite& canvas, const Step& s) {
  // A height of zero or less runs no row and succeeds, which also keeps the division below from
  // meeting a zero. The 64-bit type carries into the row and colour sums, which are pinned only at
  // the end.
  const int64_t h = s.m_destHeight;
  for (int64_t i = 0; i < h; ++i) {
    int32_t c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = Pinned(s.m_color1[k] + i * (int64_t(s.m_color2[k]) - s.m_color1[k]) / h);
    // Each row is a fill one pixel high. From 0 to 200 over a height of 4 the rows get 0, 50, 100
    // and 150, one step short of the second colour. The first failing row ends the step, with the
    // rows before it already drawn.
    if (!canvas.FillPixel(s.m_destX, Pinned(s.m_destY + i), s.m_destWidth, 1, c[0], c[1], c[2])) {
      DebugPrint(Sys("【構築手順】グラデーションの書き込みに失敗しました。Ｘ：%d Ｙ：%d 幅：%d "
                     "高さ：%d\n"),
                 s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight);
      return false;
    }
  }
  return true;
}

bool Frame(CLLSprite& canvas, const Step& s) {
  const int32_t x = s.m_destX, y = s.m_destY, w = s.m_destWidth, h = s.m_destHeight;
  // An empty frame is a success, not an error. Past this check the far edges below cannot lie
  // before x or y.
  if (w <= 0 || h <= 0) return true;
  const int32_t r = s.m_color1[0], g = s.m_color1[1], b = s.m_color1[2];
  bool done = canvas.FillPixel(x, y, w, 1, r, g, b);
  // The call stands before && done so that each side is attempted even after an earlier one
  // failed. With y 10 and h 5 the bottom row is 14. The corners are covered twice with the same
  // colour.
  done = canvas.FillPixel(x, Pinned(int64_t(y) + h - 1), w, 1, r, g, b) && done;
  done = canvas.FillPixel(x, y, 1, h, r, g, b) && done;
  done = canvas.FillPixel(Pinned(int64_t(x) + w - 1), y, 1, h, r, g, b) && done;
  if (done) return true;
  DebugPrint(Sys("【構築手順】矩形描画に失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d\n"), x, y, w,
             h);
  return false;
}

/* ===== filters and lines ===== */

bool Filter(CLLSprite& canvas, const Step& s) {
  int32_t x = s.m_destX, y = s.m_destY, w = s.m_destWidth, h = s.m_destHeight;
  // The whole flag replaces the step's rectangle with the canvas size at run time, and the failure
  // messages print the replaced values.
  if (s.m_whole) x = 0, y = 0, w = canvas.GetWidth(), h = canvas.GetHeight();
  const int32_t r = s.m_color1[0], g = s.m_color1[1], b = s.m_color1[2];
  switch (s.m_command) {
    case Step::kGrayscale:
      if (canvas.Grayscale(x, y, w, h)) return true;
      DebugPrint(
          Sys("【構築手順】グレイスケールフィルタに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d\n"),
          x, y, w, h);
      return false;
    case Step::kAddFilter:
      if (canvas.AddColorRect(x, y, w, h, r, g, b)) return true;
      DebugPrint(Sys("【構築手順】加算フィルタに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d "
                     "Ｇ：%d Ｂ：%d\n"),
                 x, y, w, h, r, g, b);
      return false;
    default:
      if (canvas.MultiplyColorRect(x, y, w, h, r, g, b)) return true;
      DebugPrint(Sys("【構築手順】乗算フィルタに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d "
                     "Ｇ：%d Ｂ：%d\n"),
                 x, y, w, h, r, g, b);
      return false;
  }
}

bool Line(CLLSprite& canvas, const Step& s) {
  const int32_t* c = s.m_color1;
  const auto report = [&](const char* format) {
    DebugPrint(format, s.m_destX, s.m_destY, s.m_destEndX, s.m_destEndY, c[0], c[1], c[2], c[3]);
  };
  // Colour and alpha are drawn by separate calls. If the alpha call fails, the colour call has
  // already succeeded although the step reports failure.
  if (!canvas.DrawLinePixel(s.m_destX, s.m_destY, s.m_destEndX, s.m_destEndY, c[0], c[1], c[2])) {
    report(
        Sys("【構築手順】線描画（ピクセル）に失敗しました。Ｘ１：%d Ｙ１：%d Ｘ２：%d Ｙ２：%d "
            "Ｒ：%d Ｇ：%d Ｂ：%d Ａ：%d\n"));
    return false;
  }
  if (HasAlphaPlane(canvas) &&
      !canvas.DrawLineAlpha(s.m_destX, s.m_destY, s.m_destEndX, s.m_destEndY, c[3])) {
    report(
        Sys("【構築手順】線描画（アルファ）に失敗しました。Ｘ１：%d Ｙ１：%d Ｘ２：%d Ｙ２：%d "
            "Ｒ：%d Ｇ：%d Ｂ：%d Ａ：%d\n"));
    return false;
  }
  return true;
}

/* ===== CG pieces ===== */

const char* PieceHead(int32_t command) {
  // Gives the opening of the message only; CGPiece adds the coordinates. The default stands for
  // kCGPartScaledAlphaFill, so a new piece command needs its own case here.
  switch (command) {
    case Step::kCGPartBlend:
      return Sys("【構築手順】ＣＧ部分ブレンドに失敗しました。");
    case Step::kCGPartCopy:
      return Sys("【構築手順】ＣＧ部分コピーに失敗しました。");
    case Step::kCGPartScaledBlend:
      return Sys("【構築手順】ＣＧ部分拡大縮小ブレンドに失敗しました。");
    case Step::kCGPartScaledCopy:
      return Sys("【構築手順】ＣＧ部分拡大縮小コピーに失敗しました。");
    case Step::kCGPartAlphaBlend:
      return Sys("【構築手順】ＣＧ部分アルファブレンドに失敗しました。");
    case Step::kCGPartScaledAlphaBlend:
      return Sys("【構築手順】ＣＧ部分拡大縮小アルファブレンドに失敗しました。");
    case Step::kCGPartAlphaFill:
      return Sys("【構築手順】ＣＧ部分アルファ塗りに失敗しました。");
    default:
      return Sys("【構築手順】ＣＧ部分拡大縮小アルファ塗りに失敗しました。");
  }
}

// Decides in LoadPiece whether the piece is stretched. A scaled command left out here would be cut
// at the larger size and pasted unstretched.
bool IsScaledPiece(int32_t command) {
  return command == Step::kCGPartScaledBlend || command == Step::kCGPartScaledCopy ||
         command == Step::kCGPartScaledAlphaBlend || command == Step::kCGPartScaledAlphaFill;
}

/* The unscaled steps cut the larger of the two sizes, so a destination larger than the source
 * shows more of the CG; the scaled ones cut exactly the source and stretch it. */
bool LoadPiece(CLLSprite& piece, const Step& s) {
  if (!IsScaledPiece(s.m_command)) {
    // A source of 20 x 10 with a destination of 32 x 8 cuts 32 x 10, as each axis takes its own
    // larger value.
    const CRect cut(s.m_srcX, s.m_srcY, std::max(s.m_destWidth, s.m_srcWidth),
                    std::max(s.m_destHeight, s.m_srcHeight));
    return piece.LoadCGRect(s.m_cgName, cut);
  }
  if (!piece.LoadCGRect(s.m_cgName, CRect(s.m_srcX, s.m_srcY, s.m_srcWidth, s.m_srcHeight)))
    return false;
  // An interpolation value other than these two leaves the piece as it was cut, and Paste then
  // uses that size.
  if (s.m_interpolation == Step::kNearest) return piece.Stretch(s.m_destWidth, s.m_destHeight);
  if (s.m_interpolation == Step::kBilinear)
    return piece.StretchSmooth(s.m_destWidth, s.m_destHeight);
  return true;
}

bool Paste(CLLSprite& canvas, CLLSprite& piece, const Step& s) {
  ISurface* source = piece.GetSurface();
  // The size comes from the loaded piece, not from the step, so an unscaled paste covers the whole
  // cut, including a part beyond the destination size.
  const int32_t x = s.m_destX, y = s.m_destY, w = piece.GetWidth(), h = piece.GetHeight();
  switch (s.m_command) {
    case Step::kCGPartBlend:
    case Step::kCGPartScaledBlend:
      return canvas.BlendSurface(x, y, source, w, h);
    case Step::kCGPartCopy:
    case Step::kCGPartScaledCopy:
      return HasAlphaPlane(canvas) ? canvas.CopySurface(x, y, source, w, h)
                                   : canvas.CopySurfacePixel(x, y, source, w, h);
    case Step::kCGPartAlphaBlend:
    case Step::kCGPartScaledAlphaBlend:
      return canvas.BlendSurfaceAlphaMax(x, y, source, w, h);
    default:
      return canvas.CopySurfaceAlpha(x, y, source, w, h);
  }
}

bool CGPiece(IPartsSpriteEngine* engine, CLLSprite& canvas, const Step& s) {
  CLLSprite piece(engine);
  // The piece is a local sprite that ends with this call. HasSprite is asked even after a
  // successful load, so Paste is not run on a piece without a sprite.
  if (LoadPiece(piece, s) && piece.HasSprite() && Paste(canvas, piece, s)) return true;
  const std::string tail = FormatString(
      Sys("切り取りＸ：%d 切り取りＹ：%d 切り取り幅：%d 切り取り高さ：%d 貼り付けＸ：%d "
          "貼り付けＹ：%d 貼り付け幅：%d 貼り付け高さ：%d\n"),
      s.m_srcX, s.m_srcY, s.m_srcWidth, s.m_srcHeight, s.m_destX, s.m_destY, s.m_destWidth,
      s.m_destHeight);
  DebugPrint("%s%s", PieceHead(s.m_command), tail.c_str());
  return false;
}

}  // namespace

bool RunConstructionStep(IPartsSpriteEngine* engine, CLLSprite& canvas, const Step& s) {
  // The create steps come first because they make the canvas; the other known commands need one
  // and are stopped by the HasSprite test below.
  switch (s.m_command) {
    case Step::kCreateSurface:
      return CreateSurface(canvas, s);
    case Step::kCreatePixelSurface:
      return CreatePixelSurface(canvas, s);
    case Step::kCreateCGSurface:
      return CreateCGSurface(canvas, s);
    default:
      break;
  }
  // Unknown commands are no-ops that succeed, even with no canvas. This check also leaves the
  // default of the second switch to the CG pieces alone.
  if (s.m_command < 0 || s.m_command >= Step::kCommandCount) return true;
  if (!canvas.HasSprite()) return false;  // drawing without a canvas fails silently
  switch (s.m_command) {
    case Step::kFill:
      return Fill(canvas, s);
    case Step::kBlendFill:
      return BlendFill(canvas, s);
    case Step::kAlphaFill:
      return AlphaFill(canvas, s);
    case Step::kFillWithAlpha:
      return FillWithAlpha(canvas, s);
    case Step::kTextBlend:
    case Step::kTextCopy:
      return RunConstructionText(engine, canvas, s);
    case Step::kGradient:
      return Gradient(canvas, s);
    case Step::kDrawRect:
      return Frame(canvas, s);
    case Step::kGrayscale:
    case Step::kAddFilter:
    case Step::kMultiplyFilter:
      return Filter(canvas, s);
    case Step::kLine:
      return Line(canvas, s);
    default:
      return CGPiece(engine, canvas, s);
  }
}

/* ===== the maker ===== */

CConstructionSurfaceMaker::~CConstructionSurfaceMaker() {
  // Gives back the cache's one reference for each entry; a surface that a caller still holds lives
  // on.
  for (Entry& entry : m_cache) entry.surface->Release();
}

// Compares whole lists, one entry after another. The pointer is borrowed: no reference is added,
// so Make adds one before handing it out.
ISurface* CConstructionSurfaceMaker::FindCached(const CConstructionProcessList& list) const {
  for (const Entry& entry : m_cache)
    if (entry.list == list) return entry.surface;
  return nullptr;
}

ISurface* CConstructionSurfaceMaker::Make(const CConstructionProcessList& list, bool& failed) {
  failed = false;
  // An empty list gives null with failed still false, which tells it apart from a build that left
  // no canvas.
  if (list.IsEmpty()) return nullptr;
  if (ISurface* cached = FindCached(list)) {
    cached->AddRef();
    return cached;
  }
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  CLLSprite canvas(engine);
  for (const Step& step : list.GetSteps()) {
    if (!RunConstructionStep(engine, canvas, step)) {
      // The canvas keeps what the earlier steps drew, and if it has a surface, that one is still
      // returned below with failed set.
      failed = true;
      break;
    }
  }
  ISurface* surface = canvas.GetSurface();
  // This can be reached with every step successful, for example when the only step is a CG create
  // with an empty name, which leaves no canvas.
  if (!surface) {
    failed = true;
    return nullptr;
  }
  // The caller's reference is taken while the canvas still holds the surface; in the other order
  // the surface could be destroyed before it is returned.
  surface->AddRef();
  canvas.ReleaseSprite();
  if (!failed) Enter(list, surface);
  return surface;
}

// A release that leaves the count at 0 destroyed the surface: nobody else held it.
void CConstructionSurfaceMaker::Enter(const CConstructionProcessList& list, ISurface* surface) {
  // The count is probed by giving the cache's reference back. At 2 it drops to 1 and is restored,
  // so the entry stays. At 1 it drops to 0, the surface is gone, and the entry is erased without
  // touching the pointer again.
  std::erase_if(m_cache, [](Entry& entry) {
    if (entry.surface->Release() > 0) {
      entry.surface->AddRef();
      return false;
    }
    return true;
  });
  // Keeps the lists in the cache unique even if an equal one was entered while the steps ran; the
  // caller keeps its own surface either way.
  if (FindCached(list)) return;
  // This reference belongs to the cache, beside the one Make returns to its caller.
  surface->AddRef();
  m_cache.push_back(Entry{list, surface});
}

}  // namespace partsengine
