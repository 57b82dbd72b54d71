// The FLAT layer views: key application, the timeline's frame steps with jump and stop keys,
// sound keys, and the graphic layers with their images, nested timelines and emitters.
#include "parts/sprites/flat/flat_layer_view.h"

#include <algorithm>

#include "parts/core/geometry.h"
#include "parts/core/projection.h"
#include "parts/sprites/flat/flat_emitter_view.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/flat/flat_sprite_view.h"
#include "parts/sprites/sound_manager.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace partsengine {

namespace {

// Rounded slightly above 1/255, so that full times full does not fall just below 255 and lose a
// step when cut to an integer.
constexpr float kInverse255 = 0.003921569f;

// Multiplies two levels where 255 stands for one: 255 with any level from 0 to 255 gives that
// level back, and 128 with 128 gives 64 (16384 / 255 = 64.25).
int32_t Scale255(int32_t a, int32_t b) { return TruncateToInt(float(a) * float(b) * kInverse255); }

// The lists hold plain pointers that own one reference each, so every view must be released before
// the list is emptied.
template <typename T>
void ReleaseAll(std::vector<T*>& views) {
  for (T* view : views) view->Release();
  views.clear();
}

}  // namespace

// Builds flip, then shift by the negative pivot. With row vectors the first factor acts first, so
// the pivot shift itself is not mirrored.
math::Matrix4 KeyFlipPivot(const CProjection* projection, const FlatGraphicState& k) {
  math::Matrix4 local;
  math::MatrixSetIdentity(local);
  if (k.m_flipHorizontal || k.m_flipVertical) {
    math::Matrix4 flip;
    math::MatrixSetIdentity(flip);
    // The axes flip independently; with both flags set the result equals a half turn.
    flip.m[0][0] = k.m_flipHorizontal ? -1.0f : 1.0f;
    flip.m[1][1] = k.m_flipVertical ? -1.0f : 1.0f;
    math::MatrixMultiplyInPlace(local, flip);
  }
  // Scale 1 and rotation 0 keep this a pure shift. The key's own scale and rotation follow in
  // ApplyGraphicKey and therefore act about the pivot.
  if (k.m_pivotX != 0 || k.m_pivotY != 0)
    math::MatrixMultiplyInPlace(local, MakeScreenTransform(projection, -float(k.m_pivotX),
                                                           -float(k.m_pivotY), 1, 1, 0, 0, 0));
  return local;
}

void ApplyGraphicKey(CFlatKeyDataGraphicMatrix& m, const FlatGraphicState& k) {
  ApplyGraphicKey(m, k, KeyFlipPivot(m.m_projection, k));
}

// Composes flip and pivot, then the key's placement, then the parent's matrix. The given matrix
// must come from KeyFlipPivot with the same projection and with this key's flip and pivot, or the
// flip flags and the matrix disagree.
void ApplyGraphicKey(CFlatKeyDataGraphicMatrix& m, const FlatGraphicState& k,
                     const math::Matrix4& flipPivot) {
  m.m_multiplyR = Scale255(k.m_multiplyR, m.m_multiplyR);
  m.m_multiplyG = Scale255(k.m_multiplyG, m.m_multiplyG);
  m.m_multiplyB = Scale255(k.m_multiplyB, m.m_multiplyB);
  // Add colours are summed without a clamp: two levels of 200 carry 400 further down.
  m.m_addR += k.m_addR, m.m_addG += k.m_addG, m.m_addB += k.m_addB;
  m.m_alpha = Scale255(k.m_alpha, m.m_alpha);
  // Zero means "inherit": the deepest key with a non-zero draw filter decides.
  if (k.m_drawFilter != 0) m.m_drawFilter = k.m_drawFilter;
  // Works the other way round from the draw filter: a zero at one level switches it off for
  // everything below, and a non-zero key value only keeps what the parent had.
  m.m_textureFilter = k.m_textureFilter != 0 ? m.m_textureFilter : 0;
  // Exclusive or, so a flipped layer inside a flipped parent ends up unflipped. The matrix carries
  // the same flips through its own product.
  m.m_flipHorizontal = uint8_t(m.m_flipHorizontal ^ uint8_t(k.m_flipHorizontal));
  m.m_flipVertical = uint8_t(m.m_flipVertical ^ uint8_t(k.m_flipVertical));

  math::Matrix4 local = flipPivot;
  math::MatrixMultiplyInPlace(
      local, MakeScreenTransform(m.m_projection, k.m_x, k.m_y, k.m_scaleX, k.m_scaleY, k.m_rotateX,
                                 k.m_rotateY, k.m_rotateZ));
  // The parent's matrix goes on the right, so it acts last and moves the already placed layer as a
  // whole.
  math::MatrixMultiplyInPlace(local, m.m_matrix);
  m.m_matrix = local;
  // The source rectangle and the origin mode do not accumulate: the key applied last replaces what
  // the levels above set.
  m.m_sourceX = k.m_sourceX, m.m_sourceY = k.m_sourceY;
  m.m_sourceWidth = k.m_sourceWidth, m.m_sourceHeight = k.m_sourceHeight;
  m.m_originMode = k.m_originMode;
}

/* ===== timeline ===== */

CFlatLayerView::CFlatLayerView(FlatViewContext* context, int32_t depth)
    : m_context(context), m_depth(depth) {}

CFlatLayerView::~CFlatLayerView() { Clear(); }

// Also drops a pending jump and the ended flag, which would otherwise carry over from the old
// timeline into the next one bound.
void CFlatLayerView::Clear() {
  ReleaseAll(m_graphicViews);
  ReleaseAll(m_scriptViews);
  ReleaseAll(m_soundViews);
  m_timeLine = nullptr;
  m_data = nullptr;
  m_first = true, m_current = 0, m_ended = false, m_jumpFrame = -1;
}

// A null argument leaves the present binding untouched. The caller keeps both objects alive during
// the call, because Clear gives up this view's references before the new ones are taken.
void CFlatLayerView::SetData(CFlatData* data, CFlatTimeLineData* timeLine) {
  if (!data || !timeLine) return;
  Clear();
  m_data = RefPtr<CFlatData>::Share(data);
  m_timeLine = RefPtr<CFlatTimeLineData>::Share(timeLine);
  for (const RefPtr<CFlatLayerData>& layer : timeLine->m_layers) {
    // Each list keeps the timeline's layer order, on which RunScripts (the later layer wins) and
    // the reverse walks of UpdateGraphicLayers and AssignZ depend. A layer of another type gets no
    // view.
    if (layer->m_type == CFlatLayerData::kGraphic) {
      auto* view = new CFlatLayerGraphicView(m_context, m_depth);
      // Can recurse: a graphic layer that names a timeline builds a whole nested CFlatLayerView
      // here, within the bounds checked by MakeNested.
      view->SetData(data, layer.get());
      m_graphicViews.push_back(view);
    } else if (layer->m_type == CFlatLayerData::kScript) {
      auto* view = new CFlatLayerScriptView();
      view->SetData(data, layer.get());
      m_scriptViews.push_back(view);
    } else if (layer->m_type == CFlatLayerData::kSound) {
      auto* view = new CFlatLayerSoundView(m_context);
      view->SetData(data, layer.get());
      m_soundViews.push_back(view);
    }
  }
}

// Records a frame as entered in the current step; false means that it was entered before, which
// tells the caller that the jumps form a loop.
bool CFlatLayerView::Visit(int32_t frame) {
  if (std::find(m_visited.begin(), m_visited.end(), frame) != m_visited.end()) return false;
  m_visited.push_back(frame);
  return true;
}

// Finds the frame to land on, then updates the graphic layers once. Going on from frame 3 where
// frame 4 holds a jump to 10, the loop enters 4, runs its script, enters 10, runs the script
// there, and only 10 is heard and drawn.
void CFlatLayerView::Step(StepKind kind, bool show, int32_t clipper, bool playSounds,
                          IFlatGraphicLayer* owner, const CFlatKeyDataGraphicMatrix* matrix) {
  m_visited.clear();
  for (;;) {
    if (!m_data || !m_timeLine) return;
    // The first step after a binding, rewind or SetCurrentFrame stays on the current frame, so
    // frame 0 is not missed; an ended timeline stays as well. The INT32_MAX test keeps the
    // addition from overflowing.
    int32_t next = m_current + (!m_ended && !m_first && m_current < INT32_MAX ? 1 : 0);
    // A pending jump replaces the normal step, even on an ended timeline. Taking it resets the
    // field to -1, so it acts once.
    if (m_jumpFrame != -1) next = std::exchange(m_jumpFrame, -1);
    // With frame 4 jumping to 2 and frame 2 jumping to 4, the third entry is refused here instead
    // of looping for ever.
    if (!Visit(next)) return;  // a jump chain came back: the step ends undrawn
    m_first = false;
    // Past the end the timeline holds its last frame: with end frame 10, a next frame of 11
    // becomes 10. The inner max keeps the clamp range valid for a negative end frame.
    m_current = std::clamp(next, 0, std::max(m_timeLine->m_endFrame, 0));
    if (kind == StepKind::kSkip) break;
    RunScripts(m_current);
    // Sounds and drawing wait until no jump is pending, so frames merely passed through stay
    // silent and unseen.
    if (m_jumpFrame != -1) continue;
    if (playSounds) PlaySounds(m_current, show);
    break;
  }
  // Timelines nested under a skipped level still run their scripts and sounds.
  UpdateGraphicLayers(m_current, true, show, clipper, kind == StepKind::kSkip || playSounds, owner,
                      matrix);
}

void CFlatLayerView::Advance(bool show, int32_t clipper, bool playSounds, IFlatGraphicLayer* owner,
                             const CFlatKeyDataGraphicMatrix* matrix) {
  Step(StepKind::kAdvance, show, clipper, playSounds, owner, matrix);
}

// The null matrix keeps images at this level and below from being shown, while nested timelines
// still advance by one frame.
void CFlatLayerView::Skip(bool show, int32_t clipper, IFlatGraphicLayer* owner) {
  Step(StepKind::kSkip, show, clipper, true, owner, nullptr);
}

// With the current frame at 5 and a jump to 20 pending, this draws 20 while GetCurrentFrame still
// answers 5. Nested timelines are refreshed too, not advanced.
void CFlatLayerView::Refresh(bool show, int32_t clipper, IFlatGraphicLayer* owner,
                             const CFlatKeyDataGraphicMatrix* matrix) {
  if (!m_data || !m_timeLine) return;
  m_visited.clear();
  for (;;) {
    const int32_t frame = m_jumpFrame != -1 ? std::exchange(m_jumpFrame, -1) : m_current;
    if (!Visit(frame)) return;
    RunScripts(frame);
    if (m_jumpFrame != -1) continue;
    // Redrawing the same frame does not repeat its sound or script, since the sound and script
    // views remember the key they handled last.
    PlaySounds(frame, show);
    UpdateGraphicLayers(frame, false, show, clipper, true, owner, matrix);
    return;
  }
}

// Goes through all script layers even after one has jumped or stopped, so that each remembers its
// key. If one layer jumps and another stops at the same frame, the jump is still taken and the
// timeline then holds the target frame.
void CFlatLayerView::RunScripts(int32_t frame) {
  if (m_ended) return;
  for (CFlatLayerScriptView* view : m_scriptViews) {
    const CFlatKeyDataScript* key = view->Take(frame);
    if (!key) continue;
    // Within one key a jump outranks a stop: the stop counts only when there is no jump frame.
    if (key->m_jumpFrame != -1)
      m_jumpFrame = key->m_jumpFrame;  // a later layer overrides an earlier one
    else if (key->m_stop)
      m_ended = true;
  }
}

// Scripts run first in a step, so a stop key also silences the sounds of its own frame.
void CFlatLayerView::PlaySounds(int32_t frame, bool show) {
  if (m_ended) return;
  for (CFlatLayerSoundView* view : m_soundViews) view->Play(frame, show);
}

void CFlatLayerView::UpdateGraphicLayers(int32_t frame, bool advance, bool show, int32_t clipper,
                                         bool playSounds, IFlatGraphicLayer* owner,
                                         const CFlatKeyDataGraphicMatrix* matrix) {
  // Last layer first, the same order in which AssignZ hands out the numbers.
  for (auto view = m_graphicViews.rbegin(); view != m_graphicViews.rend(); ++view)
    (*view)->Update(frame, advance, show, clipper, playSounds, owner, matrix);
}

// Setting 12 makes the next Advance show 12 and the one after it 13. The layer views keep their
// last keys, unlike in Rewind; without a root timeline the frame becomes 0.
void CFlatLayerView::SetCurrentFrame(int32_t frame) {
  if (!m_data) return;
  const CFlatTimeLineData* root = m_data->GetRootTimeLine();
  m_first = true, m_ended = false;
  m_current = std::clamp(frame, 0, root ? std::max(root->m_endFrame, 0) : 0);
}

void CFlatLayerView::Rewind() {
  m_first = true, m_current = 0, m_ended = false, m_jumpFrame = -1;
  for (CFlatLayerScriptView* view : m_scriptViews) view->Rewind();
  for (CFlatLayerSoundView* view : m_soundViews) view->Rewind();
  for (CFlatLayerGraphicView* view : m_graphicViews) view->Rewind();
}

void CFlatLayerView::HideAll() {
  for (CFlatLayerGraphicView* view : m_graphicViews) view->HideAll();
}

void CFlatLayerView::AssignZ(int32_t& counter) {
  for (auto view = m_graphicViews.rbegin(); view != m_graphicViews.rend(); ++view)
    (*view)->AssignZ(counter);
}

// Order does not matter here, since only a yes or no is answered and not which layer was hit.
bool CFlatLayerView::HitTest(int32_t x, int32_t y, bool pixelTest) const {
  for (const CFlatLayerGraphicView* view : m_graphicViews)
    if (view->HitTest(x, y, pixelTest)) return true;
  return false;
}

void CFlatLayerView::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  for (const CFlatLayerGraphicView* view : m_graphicViews) view->CollectSurfaceNumbers(list);
}

bool CFlatLayerView::HasSurface() const {
  for (const CFlatLayerGraphicView* view : m_graphicViews)
    if (view->HasSurface()) return true;
  return false;
}

void CFlatLayerView::ApplyCGProxy(const std::string& name) {
  for (CFlatLayerGraphicView* view : m_graphicViews) view->ApplyCGProxy(name);
}

void CFlatLayerView::ApplySoundProxy(const std::string& name) {
  for (CFlatLayerGraphicView* view : m_graphicViews) view->ApplySoundProxy(name);
  for (CFlatLayerSoundView* view : m_soundViews) view->ApplySoundProxy(name);
}

/* ===== graphic layer ===== */

CFlatLayerGraphicView::CFlatLayerGraphicView(FlatViewContext* context, int32_t depth)
    : m_context(context), m_depth(depth) {}

CFlatLayerGraphicView::~CFlatLayerGraphicView() { Clear(); }

void CFlatLayerGraphicView::Clear() {
  if (m_image) m_image->Release();
  m_image = nullptr;
  ReleaseNested();
  ReleaseEmitter();
  m_isImage = m_isTimeLine = m_isEmitter = false;
  m_away = false;
  m_layer = nullptr;
  m_data = nullptr;
}

// Gives back only the layers this view counted; deeper levels return their own when Release
// destroys them. The shared count must match the living views, or later timelines would be refused
// wrongly.
void CFlatLayerGraphicView::ReleaseNested() {
  if (!m_nested) return;
  m_nested->Release();
  m_nested = nullptr;
  m_context->m_nestedLayers -= m_nestedLayers;
  m_nestedLayers = 0;
}

void CFlatLayerGraphicView::ReleaseEmitter() {
  if (m_emitter) m_emitter->Release();
  m_emitter = nullptr;
}

void CFlatLayerGraphicView::TellNestedRefusal() {
  if (m_context->m_nestedRefusalTold) return;
  m_context->m_nestedRefusalTold = true;
  DebugPrint(platform::Sys("フラットの入れ子のタイムラインのレイヤー数が上限（%lld）を超えたため、"
                           "【%s】を表示しません。【%s】\n"),
             static_cast<long long>(FlatViewContext::kMaxNestedLayers),
             m_layer->m_libraryName.c_str(), m_data->GetFileName().c_str());
}

// The depth bound ends a timeline that contains itself; the layer count bounds fan-out, where ten
// layers each naming a timeline of ten layers cost 100 one level down and 1000 at the next.
CFlatLayerView* CFlatLayerGraphicView::MakeNested() {
  CFlatTimeLineData* timeLine = m_data->FindTimeLine(m_layer->m_libraryName);
  if (!timeLine || m_depth + 1 > CFlatTimeLineData::kMaxNesting) return nullptr;
  const auto layers = int64_t(timeLine->m_layers.size());
  if (m_context->m_nestedLayers + layers > FlatViewContext::kMaxNestedLayers) {
    TellNestedRefusal();
    return nullptr;
  }
  // Counted before SetData, because that call builds the deeper levels, which check the same
  // total.
  m_context->m_nestedLayers += layers;
  m_nestedLayers = layers;
  m_nested = new CFlatLayerView(m_context, m_depth + 1);
  m_nested->SetData(m_data.get(), timeLine);
  return m_nested;
}

// The first library that knows the name decides: image, stop motion, timeline, then emitter. The
// kind flag is set even when no view could be made, and Update and AssignZ go by it.
void CFlatLayerGraphicView::SetData(CFlatData* data, CFlatLayerData* layer) {
  if (!data || !layer) return;
  Clear();
  m_data = RefPtr<CFlatData>::Share(data);
  m_layer = RefPtr<CFlatLayerData>::Share(layer);
  const std::string& name = layer->m_libraryName;
  if (data->HasImage(name)) {
    m_isImage = true;
    m_image = new CFlatSpriteView(m_context->m_engine, m_context->m_projection, m_context->m_proxy);
    m_image->SetImage(data, name, 1, CFlatSpriteView::kSingle);
  } else if (data->HasStopMotion(name)) {
    m_isImage = true;
    if (const CFlatStopMotionData* motion = data->FindStopMotion(name)) {
      m_image =
          new CFlatSpriteView(m_context->m_engine, m_context->m_projection, m_context->m_proxy);
      m_image->SetImage(data, motion->m_firstName, motion->m_framesPerPicture, motion->m_playMode);
    }
  } else if (data->HasTimeLine(name)) {
    m_isTimeLine = true;
    MakeNested();
  } else if (CFlatEmitterData* emitter = data->FindEmitter(name)) {
    m_isEmitter = true;
    m_emitter = new CFlatEmitterView(m_context);
    m_emitter->SetData(data, emitter);
  }
}

CFlatKeyDataGraphic* CFlatLayerGraphicView::GetKeyData(int32_t frame) {
  if (!m_layer || m_layer->m_type != CFlatLayerData::kGraphic) return nullptr;
  // Keys are indexed from the layer's start: with start frame 10, frame 12 asks for key 2 and
  // frame 9 has none. The 64-bit difference cannot overflow.
  const int64_t index = int64_t(frame) - m_layer->m_startFrame;
  if (index < 0 || index > INT32_MAX) return nullptr;
  // Keys are shared read-only; the history holds references to them, hence not const.
  return const_cast<CFlatKeyDataGraphic*>(m_layer->GetGraphicKey(int32_t(index)));
}

int32_t CFlatLayerGraphicView::GetKeyCount() {
  return m_layer ? int32_t(std::min<size_t>(m_layer->m_graphicKeys.size(), INT32_MAX)) : 0;
}

// Applies this layer's key to a copy of the parent's state and hands the result to the image or
// nested timeline, so sibling layers do not affect each other. A null matrix means step without
// drawing.
void CFlatLayerGraphicView::Update(int32_t frame, bool advance, bool show, int32_t clipper,
                                   bool playSounds, IFlatGraphicLayer* owner,
                                   const CFlatKeyDataGraphicMatrix* matrix) {
  if (!m_data || !m_layer) return;
  m_owner = owner;
  m_current = frame;
  const CFlatKeyDataGraphic* key = GetKeyData(frame);
  if (!key) {
    // A timeline or emitter that shows again starts afresh. Its views are kept, hidden, and
    // rewound when the layer shows again: a file whose layers come and go every frame then costs
    // no allocations.
    if (!m_away) HideAll();
    m_away = true;
    return;
  }
  // Images need no rewind, because their picture follows from the frame number passed to Show.
  if (m_away) {
    m_away = false;
    if (m_nested) m_nested->Rewind();
    if (m_emitter) m_emitter->Restart();
  }
  CFlatKeyDataGraphicMatrix state;
  if (matrix) {
    state = *matrix;
    ApplyGraphicKey(state, *key);
  }
  if (m_isImage) {
    // Under an owner the image counts from the layer's start: with start 10, frame 12 shows as 2.
    // Without an owner the timeline's frame is passed as it is.
    if (m_image && matrix)
      m_image->Show(owner ? frame - m_layer->m_startFrame : frame, show, clipper, state);
  } else if (m_isTimeLine) {
    // A nested timeline refused earlier is tried again at each update, so it can appear once the
    // shared layer count leaves room.
    if (CFlatLayerView* nested = m_nested ? m_nested : MakeNested()) {
      if (advance)
        nested->Advance(show, clipper, playSounds, this, matrix ? &state : nullptr);
      else
        nested->Refresh(show, clipper, this, matrix ? &state : nullptr);
    }
  } else if (m_isEmitter) {
    if (!m_emitter) {
      if (CFlatEmitterData* emitter = m_data->FindEmitter(m_layer->m_libraryName)) {
        m_emitter = new CFlatEmitterView(m_context);
        m_emitter->SetData(m_data.get(), emitter);
      }
    }
    if (m_emitter) m_emitter->Update(frame, show, clipper, advance, matrix != nullptr, this);
  }
}

void CFlatLayerGraphicView::HideAll() {
  if (m_image) m_image->HideAll();
  if (m_nested) m_nested->HideAll();
  if (m_emitter) m_emitter->HideAll();
}

void CFlatLayerGraphicView::Rewind() {
  m_current = -1;
  m_away = false;
  if (m_nested) m_nested->Rewind();
  if (m_emitter) m_emitter->Restart();
}

// An image layer uses up a number even without a view. For layers A (image), B (nested, two
// images) and C (image), counting from 0, C gets 0, B's images 1 and 2, and A 3.
void CFlatLayerGraphicView::AssignZ(int32_t& counter) {
  if (m_isImage) {
    if (m_image) m_image->SetZ(counter);
    ++counter;
  } else if (m_nested) {
    m_nested->AssignZ(counter);
  } else if (m_emitter) {
    m_emitter->AssignZ(counter);
  }
}

// SetData makes at most one of the three views, so the question goes to whichever exists.
bool CFlatLayerGraphicView::HitTest(int32_t x, int32_t y, bool pixelTest) const {
  if (m_image) return m_image->HitTest(x, y, pixelTest);
  if (m_nested) return m_nested->HitTest(x, y, pixelTest);
  return m_emitter && m_emitter->HitTest(x, y, pixelTest);
}

void CFlatLayerGraphicView::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  if (m_image) m_image->CollectSurfaceNumbers(list);
  if (m_nested) m_nested->CollectSurfaceNumbers(list);
  if (m_emitter) m_emitter->CollectSurfaceNumbers(list);
}

bool CFlatLayerGraphicView::HasSurface() const {
  if (m_image && m_image->GetImageCount() > 0) return true;
  if (m_nested && m_nested->HasSurface()) return true;
  return m_emitter && m_emitter->HasSurface();
}

void CFlatLayerGraphicView::ApplyCGProxy(const std::string& name) {
  if (m_image) m_image->ApplyCGProxy(name);
  if (m_nested) m_nested->ApplyCGProxy(name);
  if (m_emitter) m_emitter->ApplyCGProxy(name);
}

void CFlatLayerGraphicView::ApplySoundProxy(const std::string& name) {
  if (m_nested) m_nested->ApplySoundProxy(name);
}

/* ===== script and sound layers ===== */

void CFlatLayerScriptView::SetData(CFlatData* data, CFlatLayerData* layer) {
  if (!data || !layer) return;
  m_data = RefPtr<CFlatData>::Share(data);
  m_layer = RefPtr<CFlatLayerData>::Share(layer);
  m_lastKey = nullptr;
}

// Keys are compared by address: a second call at frame 5 returns null, but passing through a frame
// without a key forgets it, and coming back to 5 runs it again.
const CFlatKeyDataScript* CFlatLayerScriptView::Take(int32_t frame) {
  const CFlatKeyDataScript* key = m_layer && m_layer->m_type == CFlatLayerData::kScript
                                      ? m_layer->FindScriptKey(frame)
                                      : nullptr;
  if (!key) {
    m_lastKey = nullptr;  // entering the frame again runs its key again
    return nullptr;
  }
  if (key == m_lastKey) return nullptr;
  m_lastKey = key;
  return key;
}

CFlatLayerSoundView::~CFlatLayerSoundView() { ReleaseSound(); }

void CFlatLayerSoundView::ReleaseSound() {
  if (m_sound) m_sound->Release();
  m_sound = nullptr;
}

void CFlatLayerSoundView::SetData(CFlatData* data, CFlatLayerData* layer) {
  if (!data || !layer) return;
  ReleaseSound();
  m_lastKey = nullptr;
  m_data = RefPtr<CFlatData>::Share(data);
  m_layer = RefPtr<CFlatLayerData>::Share(layer);
  const std::string& name = layer->m_libraryName;
  // A name without sound data in the FLAT stays silent, even if a replacement is registered for
  // it.
  IMemory* bytes = data->FindSound(name);
  if (!bytes) return;
  if (CSound* replaced = m_context->m_proxy ? m_context->m_proxy->FindSoundPair(name) : nullptr) {
    // The proxy's sound is shared, so this view adds the reference that ReleaseSound later gives
    // up.
    replaced->AddRef();
    m_sound = replaced;
  } else if (m_context->m_soundManager) {
    m_sound = m_context->m_soundManager->CreateMemorySound(bytes->GetPtr(), bytes->GetSize());
  }
}

void CFlatLayerSoundView::Play(int32_t frame, bool show) {
  if (!m_data || !m_layer || !m_context->m_soundManager) return;
  const CFlatKeyDataSound* key =
      m_layer->m_type == CFlatLayerData::kSound ? m_layer->FindSoundKey(frame) : nullptr;
  if (key == m_lastKey) return;
  // Remembered even while hidden, so a layer shown in the middle of a key does not start its sound
  // late.
  m_lastKey = key;
  if (key && m_sound && show) m_sound->Play();
}

// Only the layer that plays the replaced name takes the replacement; a layer whose replacement
// was removed keeps the sound it has.
void CFlatLayerSoundView::ApplySoundProxy(const std::string& name) {
  if (!m_layer || !m_context->m_proxy) return;
  if (NormaliseFlatName(m_layer->m_libraryName) != NormaliseFlatName(name)) return;
  CSound* replaced = m_context->m_proxy->FindSoundPair(name);
  if (!replaced || replaced == m_sound) return;
  // The new reference is taken before the old sound is let go. The replacement is not started
  // here; it is heard when Play next meets a new key.
  replaced->AddRef();
  ReleaseSound();
  m_sound = replaced;
}

}  // namespace partsengine
