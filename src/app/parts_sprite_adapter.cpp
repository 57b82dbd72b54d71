// The parts engine's sprite adapter over the sprite engine's numbered, counted sprites.
#include "app/parts_sprite_adapter.h"

#include "app/parts_input_adapter.h"
#include "graphics/cg_manager.h"
#include "sprite/tesk_engine.h"

namespace partsengine {

namespace {

// The parts side holds the engine's sprites as opaque pointers.
tarvolin::CSprite* Real(EngineSprite* sprite) {
  // Undoes the cast made in AcquireSprite, so it is valid only for pointers that came from there.
  // There is no null check here or in the handle methods that use it: they need a live handle.
  return reinterpret_cast<tarvolin::CSprite*>(sprite);
}

const tarvolin::CSprite* Real(const EngineSprite* sprite) {
  return reinterpret_cast<const tarvolin::CSprite*>(sprite);
}

tarvolin::CSpriteList* Current() {
  // Looked up on each call, so a replaced engine or a changed current list is followed. The
  // pointer is meant for use within one call and should not be stored.
  auto engine = Lookup<tarvolin::CTeskEngine>();
  return engine ? &engine->Model().Current() : nullptr;
}

CTarvolinSpriteWrapper s_wrapper;

bool CreateWithSprites(const ComponentContext& context) {
  // Sprites are bound first, then the input component binds its two adapters and creates the
  // engine, so all three bindings exist before the engine does.
  SetPartsSpriteEngine(&s_wrapper);
  return PartsEngineWithInputComponent().create(context);
}

void DestroyWithSprites() {
  // The exact reverse of creation: the engine is destroyed and the input unbound while sprites can
  // still be released through the wrapper, and only then is the wrapper taken away.
  PartsEngineWithInputComponent().destroy();
  SetPartsSpriteEngine(nullptr);
}

}  // namespace

int32_t CTarvolinSpriteWrapper::GetFreeNumber() {
  tarvolin::CSpriteList* list = Current();
  return list ? list->GetFreeNumber() : 0;
}

bool CTarvolinSpriteWrapper::SetSpriteCG(int32_t number, const std::string& name) {
  // The namespace qualifier is needed here and in the forwards below: inside the class the bare
  // name finds this member, and the call would recurse.
  return tarvolin::SetSpriteCG(number, name);
}

bool CTarvolinSpriteWrapper::SetSpriteCGFile(int32_t number, const std::string& path) {
  return tarvolin::SetSpriteCGFile(number, path);
}

bool CTarvolinSpriteWrapper::SetSpriteCGRect(int32_t number, const std::string& name, int32_t x,
                                             int32_t y, int32_t width, int32_t height) {
  return tarvolin::SetSpriteCGRect(number, name, x, y, width, height);
}

bool CTarvolinSpriteWrapper::SetSpriteText(int32_t number, const std::string& text) {
  return tarvolin::SetSpriteText(number, text);
}

bool CTarvolinSpriteWrapper::CreateSpriteFilled(int32_t number, int32_t width, int32_t height,
                                                int32_t r, int32_t g, int32_t b, int32_t a) {
  return tarvolin::CreateSpriteFilled(number, width, height, r, g, b, a);
}

bool CTarvolinSpriteWrapper::CreateSpritePixelOnly(int32_t number, int32_t width, int32_t height) {
  return tarvolin::CreateSpritePixelOnly(number, width, height);
}

bool CTarvolinSpriteWrapper::SetSpriteSurface(int32_t number, ISurface* surface) {
  auto engine = Lookup<tarvolin::CTeskEngine>();
  // The condition covers both tests: without an engine or with a null surface no sprite is looked
  // up and the call fails, so a null surface cannot clear a sprite by this route.
  tarvolin::CSprite* sprite = engine && surface ? engine->Model().GetSprite(number) : nullptr;
  if (!sprite) return false;
  sprite->SetSurface(surface);
  return true;
}

bool CTarvolinSpriteWrapper::DeleteSprite(int32_t number) {
  tarvolin::CSpriteList* list = Current();
  // The number is checked first, so deleting one that is not in the current list reports false
  // without reaching the engine's delete.
  if (!list || !list->Find(number)) return false;
  return tarvolin::DeleteSprite(number);
}

bool CTarvolinSpriteWrapper::SaveSpriteCG(int32_t number, const std::string& fileName) {
  return tarvolin::SaveSpriteCG(number, fileName);
}

bool CTarvolinSpriteWrapper::CaptureScreenToSprite(int32_t number) {
  return tarvolin::CaptureScreenToSprite(number);
}

int32_t CTarvolinSpriteWrapper::GetTextWidth(const std::string& text) {
  int32_t width = 0;
  // The local is used only when measuring succeeded, so a failure gives 0 whatever was written to
  // it.
  return tarvolin::MeasureTextWidth(text, &width) ? width : 0;
}

void CTarvolinSpriteWrapper::SetTextProperty(const TextProperty& p) {
  auto engine = Lookup<tarvolin::CTeskEngine>();
  if (!engine) return;
  // Unpacks from the lowest byte up: 0x80FF4020 gives 0x20, 0x40, 0xFF and 0x80 as the first to
  // fourth members. The casts to uint8_t drop the higher bits.
  auto colour = [](uint32_t packed) {
    return CTextSpriteProperty::Colour{uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16),
                                       uint8_t(packed >> 24)};
  };
  // A reference to the engine's own property, so the values stay set after this call and are
  // shared with whatever else uses it. Fields not assigned here keep their earlier values.
  CTextSpriteProperty& property = engine->TextProperty();
  property.m_type = p.type, property.m_size = p.size;
  property.m_colour = colour(p.colour), property.m_edgeColour = colour(p.edgeColour);
  property.m_bold = p.weight, property.m_edge = p.edge;
}

bool CTarvolinSpriteWrapper::CreateDashTextSprite(int32_t number, int32_t width, int32_t height) {
  return tarvolin::CreateDashTextSprite(number, width, height);
}

bool CTarvolinSpriteWrapper::GetCGSize(const std::string& name, int32_t& width, int32_t& height) {
  // Read into locals so that the caller's width and height are left untouched on failure. The
  // other three values are required by the call and dropped.
  int32_t w = 0, h = 0, bits = 0, pixel = 0, alpha = 0;
  if (!cgmanager::GetCGInfo(name, &w, &h, &bits, &pixel, &alpha)) return false;
  width = w, height = h;
  return true;
}

bool CTarvolinSpriteWrapper::ExistsCG(const std::string& name) {
  auto manager = Lookup<cgmanager::CCGManager>();
  return manager && manager->ExistsCG(name);
}

ISurface* CTarvolinSpriteWrapper::LoadCGSurface(const std::string& name) {
  auto manager = Lookup<cgmanager::CCGManager>();
  return manager ? manager->LoadCG(name) : nullptr;
}

EngineSprite* CTarvolinSpriteWrapper::AcquireSprite(int32_t number) {
  tarvolin::CSpriteList* list = Current();
  tarvolin::CSprite* sprite = list ? list->Find(number) : nullptr;
  if (!sprite) return nullptr;
  // This reference belongs to the handle: it keeps the sprite alive even after its number is
  // deleted or reused in the list. One ReleaseSprite must match each successful acquire.
  sprite->AddRef();
  return reinterpret_cast<EngineSprite*>(sprite);
}

void CTarvolinSpriteWrapper::ReleaseSprite(EngineSprite* sprite) { Real(sprite)->Release(); }

int32_t CTarvolinSpriteWrapper::GetNumber(const EngineSprite* sprite) {
  return Real(sprite)->m_number;
}

bool CTarvolinSpriteWrapper::IsMapped(const EngineSprite* sprite) {
  tarvolin::CSpriteList* list = Current();
  // Compares the object, not just the number. If the handle's sprite was number 5 and a new sprite
  // now stands at 5, Find gives the new one and the answer is false.
  return list && list->Find(Real(sprite)->m_number) == Real(sprite);
}

ISurface* CTarvolinSpriteWrapper::GetSurface(const EngineSprite* sprite) {
  return Real(sprite)->GetSurface();
}

/* The model's own copy-on-write works by number; a handle's sprite may have left the map (a
 * script replaced the entry), so the copy is made here on the sprite itself. */
ISurface* CTarvolinSpriteWrapper::GetWritableSurface(EngineSprite* sprite) {
  auto engine = Lookup<tarvolin::CTeskEngine>();
  tarvolin::CSprite* real = Real(sprite);
  // A sprite without a surface has nothing to copy, so it gives null just as a missing engine
  // does.
  if (!engine || !real->GetSurface()) return nullptr;
  tarvolin::CSpriteList& list = engine->Model().Current();
  // While the list still holds this very sprite the model can do the work by number. Without the
  // identity test, a reused number would hand back another sprite's surface.
  if (list.Find(real->m_number) == real) return engine->Model().GetWritableSurface(real->m_number);
  ISurface* surface = real->GetSurface();
  IGraph* graph = engine->Model().Graph();
  // From here the sprite is outside the list, and a copy is made without asking whether the
  // surface is shared. Each successful call therefore replaces the surface, and a pointer from an
  // earlier call should not be kept.
  ISurface* copy =
      engine->Model().CreateSurfaceLike(surface, surface->GetWidth(), surface->GetHeight());
  if (!copy || !graph) {
    // The copy can exist while the graph is missing; it is released here so it does not leak, and
    // the sprite keeps its old surface.
    if (copy) copy->Release();
    return nullptr;
  }
  graph->CopyPixelAlpha(copy, 0, 0, surface, 0, 0, surface->GetWidth(), surface->GetHeight());
  // The copy is filled before the sprite gets it, and the local reference is dropped only
  // afterwards. The pointer returned is the sprite's, with no reference added for the caller.
  real->SetSurface(copy);
  copy->Release();
  return real->GetSurface();
}

void CTarvolinSpriteWrapper::SetSurface(EngineSprite* sprite, ISurface* surface) {
  Real(sprite)->SetSurface(surface);
}

int32_t CTarvolinSpriteWrapper::GetWidth(const EngineSprite* sprite) {
  return Real(sprite)->m_width;
}

int32_t CTarvolinSpriteWrapper::GetHeight(const EngineSprite* sprite) {
  return Real(sprite)->m_height;
}

void CTarvolinSpriteWrapper::SetSurfaceArea(EngineSprite* sprite, int32_t x, int32_t y,
                                            int32_t width, int32_t height) {
  // The last two values are a size, not a right and bottom edge.
  Real(sprite)->m_surfaceArea = tarvolin::CRect{x, y, width, height};
}

void CTarvolinSpriteWrapper::SetZ(EngineSprite* sprite, int32_t z) { Real(sprite)->m_z = z; }

void CTarvolinSpriteWrapper::SetPosition(EngineSprite* sprite, float x, float y) {
  // Leaves the quad mode that SetQuad turns on. The stored corners are not cleared, so GetQuad
  // still returns them.
  Real(sprite)->m_transformMode = 0;
  Real(sprite)->m_x = x, Real(sprite)->m_y = y;
}

void CTarvolinSpriteWrapper::SetQuad(EngineSprite* sprite, const SpriteQuad& quad) {
  tarvolin::CSprite* real = Real(sprite);
  // Mode 1 makes GetPlace report a quad. The position in m_x and m_y is left as it was, and a
  // later SetPosition switches back to it.
  real->m_transformMode = 1;
  for (int i = 0; i < 4; ++i) {
    // Each vertex is x, y, z, w and each texel u, v, the same order in which GetQuad reads them
    // back.
    real->m_corners[i] = {quad.vertices[i][0], quad.vertices[i][1], quad.vertices[i][2],
                          quad.vertices[i][3]};
    real->m_cornerTexels[i] = {quad.texels[i][0], quad.texels[i][1]};
  }
  real->m_projectionWidth = quad.width, real->m_projectionHeight = quad.height;
}

void CTarvolinSpriteWrapper::GetPlace(const EngineSprite* sprite, SpritePlace& place) {
  const tarvolin::CSprite* real = Real(sprite);
  // The position is filled in either mode, so test the quad flag first: with it set, x and y are
  // only what was stored before.
  place.quad = real->m_transformMode == 1;
  place.x = real->m_x, place.y = real->m_y;
  const tarvolin::CRect& area = real->m_surfaceArea;
  place.area[0] = area.x, place.area[1] = area.y, place.area[2] = area.width;
  place.area[3] = area.height;
  place.width = real->m_width, place.height = real->m_height;
}

void CTarvolinSpriteWrapper::GetQuad(const EngineSprite* sprite, SpriteQuad& quad) {
  // The mode is not checked: the corners come back as last stored, even when the sprite is now
  // placed by position.
  const tarvolin::CSprite* real = Real(sprite);
  for (int i = 0; i < 4; ++i) {
    const tarvolin::CCorner& c = real->m_corners[i];
    quad.vertices[i][0] = c.x, quad.vertices[i][1] = c.y;
    quad.vertices[i][2] = c.z, quad.vertices[i][3] = c.w;
    quad.texels[i][0] = real->m_cornerTexels[i].u;
    quad.texels[i][1] = real->m_cornerTexels[i].v;
  }
  quad.width = real->m_projectionWidth;
  quad.height = real->m_projectionHeight;
}

void CTarvolinSpriteWrapper::SetAlpha(EngineSprite* sprite, int32_t alpha) {
  Real(sprite)->m_alpha = alpha;
}

void CTarvolinSpriteWrapper::SetAddColor(EngineSprite* sprite, int32_t r, int32_t g, int32_t b) {
  // The fourth component is 0 here and 255 in SetMultiplyColor; callers control only the first
  // three.
  Real(sprite)->m_addColour = tarvolin::CColour4{r, g, b, 0};
}

void CTarvolinSpriteWrapper::SetMultiplyColor(EngineSprite* sprite, int32_t r, int32_t g,
                                              int32_t b) {
  Real(sprite)->m_multiplyColour = tarvolin::CColour4{r, g, b, 255};
}

void CTarvolinSpriteWrapper::SetShow(EngineSprite* sprite, bool show) {
  Real(sprite)->m_show = show;
}

void CTarvolinSpriteWrapper::SetDrawFilter(EngineSprite* sprite, int32_t filter) {
  Real(sprite)->m_drawFilter = filter;
}

void CTarvolinSpriteWrapper::SetClipSprite(EngineSprite* sprite, int32_t number) {
  // Stored as a number, so no reference to the clip sprite is taken and its lifetime is not
  // extended.
  Real(sprite)->m_clipSprite = number;
}

void CTarvolinSpriteWrapper::SetTextureFilter(EngineSprite* sprite, int32_t filter, bool mipmap) {
  Real(sprite)->m_textureFilter = filter;
  Real(sprite)->m_mipmap = mipmap ? 1 : 0;
}

// The shader flag byte selects the Y'CbCr-converting sprite shader.
void CTarvolinSpriteWrapper::SetMovie(EngineSprite* sprite, bool movie) {
  Real(sprite)->m_shaderVariant = movie ? 1 : 0;
}

const ComponentDescriptor& PartsEngineWithSpritesComponent() {
  static const ComponentDescriptor s_descriptor = [] {
    // Starts from the input-bound descriptor, not the plain one. The replaced create and destroy
    // call that component's own, so the input binding still happens inside the sprite binding.
    ComponentDescriptor descriptor = PartsEngineWithInputComponent();
    descriptor.create = CreateWithSprites;
    descriptor.destroy = DestroyWithSprites;
    return descriptor;
  }();
  return s_descriptor;
}

void CTarvolinSpriteWrapper::SetScreenOffset(int32_t x, int32_t y) {
  // The offset belongs to the model and not to one sprite. Without an engine it is dropped, not
  // remembered for a later one.
  if (auto engine = Lookup<tarvolin::CTeskEngine>()) {
    engine->Model().m_offsetX = x;
    engine->Model().m_offsetY = y;
  }
}

}  // namespace partsengine
