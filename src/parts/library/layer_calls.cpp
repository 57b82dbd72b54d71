// PartsEngine functions 543-551: 3-D layer and movie states, state sounds and hit tests. A number
// of 0 or less or a state outside 0..3 does nothing: results 0.
#include "parts/library/layer_calls.h"

#include "movie/ivex_player.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/library/state_slots.h"
#include "parts/sprites/3d_layer_sprite.h"
#include "parts/sprites/movie_sprite.h"

namespace partsengine::partslib::calls {

namespace {

C3DLayerSprite* Layer(const intptr_t* a, int state) { return SlotOf<C3DLayerSprite>(a, state); }
CMovieSprite* Movie(const intptr_t* a, int state) { return SlotOf<CMovieSprite>(a, state); }

}  // namespace

/* ===== 3-D layers ===== */

bool Create3DLayer(intptr_t* a, intptr_t* r) {
  C3DLayerSprite* layer = Layer(a, 1);
  hll::SetBool(r, layer && layer->Create());
  return true;
}

bool Get3DLayerPluginIndex(intptr_t* a, intptr_t* r) {
  const C3DLayerSprite* layer = Layer(a, 1);
  hll::SetInt(r, layer ? layer->GetPluginNumber() : 0);
  return true;
}

bool Release3DLayer(intptr_t* a, intptr_t* r) {
  C3DLayerSprite* layer = Layer(a, 1);
  hll::SetBool(r, layer && layer->ReleasePlugin());
  return true;
}

/* ===== movies ===== */

// Number, file, sound channel, sound group, red, green, blue, state.
bool CreateMovie(intptr_t* a, intptr_t* r) {
  CMovieSprite* movie = Movie(a, 7);
  hll::SetBool(r, movie && movie->Create(hll::Text(a, 1), hll::Int(a, 2), hll::Int(a, 3),
                                         hll::Int(a, 4), hll::Int(a, 5), hll::Int(a, 6)));
  return true;
}

bool ReleaseMovie(intptr_t* a, intptr_t* r) {
  CMovieSprite* movie = Movie(a, 1);
  hll::SetBool(r, movie && movie->ReleaseMovie());
  return true;
}

bool PlayMovie(intptr_t* a, intptr_t* r) {
  CMovieSprite* movie = Movie(a, 1);
  movie::CIvexPlayer* player = movie ? movie->GetPlayer() : nullptr;
  hll::SetBool(r, player && player->Play());
  return true;
}

// No player counts as ended, so a script waiting for the end never waits on a missing movie.
bool IsMovieEnd(intptr_t* a, intptr_t* r) {
  CMovieSprite* movie = Movie(a, 1);
  movie::CIvexPlayer* player = movie ? movie->GetPlayer() : nullptr;
  hll::SetBool(r, movie && (!player || player->IsEnd()));
  return true;
}

/* ===== state sounds and hit tests ===== */

bool PlayPartsSound(intptr_t* a, intptr_t*) {
  CGUIPartsView* view = ViewOf(a);
  if (!view) return true;
  const int32_t which = hll::Int(a, 1);
  if (which == 2) view->PlayOnCursorSound();
  if (which == 3) view->PlayClickSound();
  return true;
}

// The part's own view answers: a control keeps its type.
bool HitTestParts(intptr_t* a, intptr_t* r) {
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  CGUIView* view = part ? part->GetView() : nullptr;
  hll::SetBool(r, view && view->HitTest(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3)));
  return true;
}

}  // namespace partsengine::partslib::calls
