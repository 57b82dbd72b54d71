// The sprite functions the parts engine and the development tools call directly.
#include <vector>

#include "graphics/cg_manager.h"
#include "graphics/picture_limits.h"
#include "iface/component_registry.h"
#include "iface/graph_engine_maker.h"
#include "platform/file_util.h"
#include "sprite/tesk_engine.h"

namespace tarvolin {

namespace {

// The model is part of the engine and not counted, so the pointer must not be kept beyond the
// engine's life.
CTeskModel* Model() {
  CTeskEngine* engine = GetTeskEngine();
  return engine ? &engine->Model() : nullptr;
}

// Sets the surface on the sprite of the number (created when missing); false without one.
bool SetSurfaceOn(int32_t number, ISurface* surface) {
  CTeskModel* model = Model();
  // GetSprite is reached only with a surface at hand, so a failed load or creation neither adds an
  // empty sprite nor changes an existing one.
  CSprite* sprite = surface && model ? model->GetSprite(number) : nullptr;
  if (!sprite) return false;
  // The sprite takes its own reference and the caller still drops its own. Only surface and cached
  // size change; position, alpha and the other draw fields stay.
  sprite->SetSurface(surface);
  return true;
}

RefPtr<ISurface> LoadCG(const std::string& name) {
  auto manager = Lookup<cgmanager::CCGManager>();
  return RefPtr<ISurface>::Adopt(manager ? manager->LoadCG(name) : nullptr);
}

}  // namespace

bool SetSpriteCG(int32_t number, const std::string& name) {
  // SetSurfaceOn would refuse as well, but only after the picture had been loaded for nothing.
  if (!Model()) return false;
  RefPtr<ISurface> cg = LoadCG(name);
  return SetSurfaceOn(number, cg.get());
}

bool SetSpriteCGRect(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width,
                     int32_t height) {
  CTeskModel* model = Model();
  if (!model || !model->Graph()) return false;
  RefPtr<ISurface> cg = LoadCG(name);
  if (!cg) return false;
  // 64-bit sums: a script's extreme values must not wrap into a valid rectangle.
  int64_t x0 = x, y0 = y, w = width, h = height;
  const int64_t cgWidth = cg->GetWidth(), cgHeight = cg->GetHeight();
  // Cuts off what lies left of the picture: x -10 with width 50 becomes x 0 with width 40.
  if (x0 < 0) w += x0, x0 = 0;
  // Cuts off the right side: x 80 with width 50 in a picture 100 wide leaves 20, and x 120 leaves
  // -20, which the test below rejects.
  if (x0 + w > cgWidth) w = cgWidth - x0;
  if (y0 < 0) h += y0, y0 = 0;
  if (y0 + h > cgHeight) h = cgHeight - y0;
  if (w < 1 || h < 1) return false;
  RefPtr<ISurface> part =
      RefPtr<ISurface>::Adopt(model->CreateSurfaceLike(cg.get(), int32_t(w), int32_t(h)));
  if (!part) return false;
  // The casts lose nothing: after clipping, position and size lie within the picture's own 32-bit
  // dimensions.
  model->Graph()->CopyPixelAlpha(part.get(), 0, 0, cg.get(), int32_t(x0), int32_t(y0), int32_t(w),
                                 int32_t(h));
  return SetSurfaceOn(number, part.get());
}

bool SetSpriteCGFile(int32_t number, const std::string& path) {
  if (!Model()) return false;
  RefPtr<ISurface> picture = RefPtr<ISurface>::Adopt(cgmanager::LoadImageFile(path));
  return SetSurfaceOn(number, picture.get());
}

bool SaveSpriteCG(int32_t number, const std::string& fileName) {
  CTeskEngine* engine = GetTeskEngine();
  if (!engine || number < 1 || !engine->Encoder()) return false;
  // Find rather than GetSprite, so that saving an unknown number does not create a sprite.
  CSprite* sprite = engine->Model().Current().Find(number);
  if (!sprite || !sprite->GetSurface()) return false;
  RefPtr<IMemory> file = RefPtr<IMemory>::Adopt(engine->Encoder()->Encode(sprite->GetSurface()));
  // An empty result counts as a failure before the file is touched, so an existing file stays as
  // it was.
  if (!file || file->GetSize() <= 0) return false;
  // Written whole or not at all: a failed write never leaves a cut picture behind.
  return platform::WriteFileAtomic(fileName, file->GetPtr(), size_t(file->GetSize()));
}

bool SetSpriteText(int32_t number, const std::string& text) {
  CTeskEngine* engine = GetTeskEngine();
  if (!engine) return false;
  // Text surfaces are cached by style, so this one may have other holders. Drawing on it must go
  // through GetWritableSurface, which then makes a private copy.
  RefPtr<ISurface> surface =
      RefPtr<ISurface>::Adopt(engine->TextSprites().GetTextSprite(engine->TextProperty(), text));
  return SetSurfaceOn(number, surface.get());
}

bool MeasureTextWidth(const std::string& text, int32_t* width) {
  CTeskEngine* engine = GetTeskEngine();
  // Uses the same text style as SetSpriteText but makes no sprite and leaves the model alone.
  return engine && width &&
         engine->TextSprites().Creater().MeasureWidth(engine->TextProperty(), text, width);
}

bool CreateDashTextSprite(int32_t number, int32_t width, int32_t height) {
  CTeskEngine* engine = GetTeskEngine();
  if (!engine) return false;
  RefPtr<ISurface> surface =
      RefPtr<ISurface>::Adopt(engine->DashCreater().Create(width, height, engine->TextProperty()));
  return SetSurfaceOn(number, surface.get());
}

bool CreateSpriteFilled(int32_t number, int32_t width, int32_t height, int32_t r, int32_t g,
                        int32_t b, int32_t a) {
  CTeskModel* model = Model();
  if (!model || !model->Factory() || !model->Graph()) return false;
  // Sizes come from scripts and control looks: nothing larger than a picture may be made.
  if (!decodecg::IsPictureSizeAllowed(width, height)) return false;
  RefPtr<ISurface> surface =
      RefPtr<ISurface>::Adopt(model->Factory()->CreateSurface(width, height, 32));
  if (!surface) return false;
  // Filled before it is set on the sprite, so the sprite never shows the surface unfilled.
  model->Graph()->FillPixelAlpha(surface.get(), 0, 0, width, height, r, g, b, a);
  return SetSurfaceOn(number, surface.get());
}

bool CreateSpritePixelOnly(int32_t number, int32_t width, int32_t height) {
  CTeskModel* model = Model();
  // The graph object is not required, because nothing is filled here: the pixels are whatever the
  // factory supplies.
  if (!model || !model->Factory() || !decodecg::IsPictureSizeAllowed(width, height)) return false;
  RefPtr<ISurface> surface =
      RefPtr<ISurface>::Adopt(model->Factory()->CreatePixelSurface(width, height, 32));
  return SetSurfaceOn(number, surface.get());
}

bool DeleteSprite(int32_t number) {
  CTeskModel* model = Model();
  if (!model) return false;
  // A missing number is no error. Only the list's reference is dropped, so a sprite still held
  // elsewhere, as by the renderer, lives on until released there.
  model->Current().Erase(number);
  return true;
}

bool CaptureScreenToSprite(int32_t number) {
  CTeskEngine* engine = GetTeskEngine();
  if (!engine) return false;
  // The sprite must already exist with a surface, since none is made here. A surface shared with
  // the snapshot is replaced by a copy, so the capture does not alter the snapshot's picture.
  ISurface* surface = engine->Model().GetWritableSurface(number);
  if (!surface) return false;
  IMainSystem* system = GetMainSystem();
  // The answer carries a reference.
  auto graphEngine = RefPtr<IGraphEngine>::Adopt(RequestGraphEngine(system));
  if (!graphEngine) return false;
  // The scene is built first so that the capture reflects the current sprites. BuildScene is
  // called directly because UpdateFrame might skip the frame; it still ticks the frame counter. In
  // mode 0 it builds nothing and the capture goes ahead.
  return engine->BuildScene() && graphEngine->CaptureScreen(surface);
}

void GetSpriteNumberList(const int32_t** numbers, int32_t* count) {
  // The caller gets a pointer into this vector, good only until the next call refills it; a caller
  // that needs the numbers longer must copy them.
  static std::vector<int32_t> s_numbers;
  s_numbers.clear();
  if (CTeskModel* model = Model())
    for (const auto& [number, sprite] : model->Current().Entries()) s_numbers.push_back(number);
  // Null is given explicitly, as data() of an empty vector need not be null. Either output may be
  // left out by passing null.
  if (numbers) *numbers = s_numbers.empty() ? nullptr : s_numbers.data();
  if (count) *count = int32_t(s_numbers.size());
}

}  // namespace tarvolin
