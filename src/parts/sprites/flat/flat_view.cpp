// The FLAT player: binding, time to frames, seeking, the catch-up after a load, and queries.
#include "parts/sprites/flat/flat_view.h"

#include <algorithm>
#include <cmath>

#include "parts/core/geometry.h"

namespace partsengine {

// The context holds the address of m_projection, a member of this player, so the camera can be set
// up again for another FLAT without telling the layer views. Adopt takes over the new key's first
// reference.
CFlatView::CFlatView(IPartsSpriteEngine* engine, CSoundManager* soundManager, CFlatProxyData* proxy)
    : m_key(RefPtr<CFlatKeyDataGraphic>::Adopt(new CFlatKeyDataGraphic())) {
  m_context.m_engine = engine;
  m_context.m_projection = &m_projection;
  m_context.m_soundManager = soundManager;
  m_context.m_proxy = proxy;
}

CFlatView::~CFlatView() { Reset(); }

void CFlatView::ResetFields() {
  m_x = m_y = 0;
  m_show = true;
  m_scaleX = m_scaleY = 1;
  m_sourceX = m_sourceY = m_sourceWidth = m_sourceHeight = 0;
  m_rotateX = m_rotateY = m_rotateZ = 0;
  m_pivotX = m_pivotY = 0;
  m_multiplyR = m_multiplyG = m_multiplyB = 255;
  m_addR = m_addG = m_addB = 0;
  m_drawFilter = 0;
  m_textureFilter = 1;
  m_alpha = 255;
  m_clipper = -1;
  m_time = 0;
  m_lastFrame = 0;
  m_firstDraw = true;
  m_paused = false;
  m_seekPending = false;
  m_seekSteps = 0;
}

void CFlatView::Reset() {
  ResetFields();
  if (m_root) m_root->Release();
  m_root = nullptr;
  m_data = nullptr;
  m_context.m_nestedRefusalTold = false;
}

// The early return for the bound FLAT keeps its play position. Any other FLAT goes through Reset,
// which also puts the transform and draw fields back to their defaults, so the owner has to write
// them after binding.
void CFlatView::SetData(CFlatData* data) {
  if (!data || data == m_data.get()) return;
  Reset();
  m_data = RefPtr<CFlatData>::Share(data);
  // The horizontal angle of view in degrees: twice the arctangent of half the view width over the
  // camera distance, where 0.31830987 is 1/pi. A width of 2 at distance 1 gives 45 x 2 = 90
  // degrees.
  const float fov = std::atan2(data->m_viewWidthMetres * 0.5f, data->m_cameraDistance) * 2.0f *
                    180.0f * 0.31830987f;
  m_projection.Setup(data->m_viewWidth, data->m_viewHeight, 0, fov);
  // The root view is made even when the data has no root timeline, so m_root is set whenever
  // m_data is.
  m_root = new CFlatLayerView(&m_context);
  if (CFlatTimeLineData* root = data->GetRootTimeLine()) m_root->SetData(data, root);
}

// Modes 1 to 9 form a grid of three columns and three rows, from top left to bottom right. For a
// width of 101, mode 5 gives m_pivotX = -50 and mode 6 gives -101. Other modes, or no data, give
// 0.
void CFlatView::SetOrigin(int32_t mode) {
  const int32_t w = m_data ? m_data->m_partsWidth : 0, h = m_data ? m_data->m_partsHeight : 0;
  m_pivotX = mode == 2 || mode == 5 || mode == 8   ? -(w / 2)
             : mode == 3 || mode == 6 || mode == 9 ? -w
                                                   : 0;
  m_pivotY = mode == 4 || mode == 5 || mode == 6   ? -(h / 2)
             : mode == 7 || mode == 8 || mode == 9 ? -h
                                                   : 0;
}

void CFlatView::AddTime(int32_t ms) {
  m_time = int32_t(std::clamp<int64_t>(int64_t(m_time) + ms, INT32_MIN, INT32_MAX));
}

// Refills one shared key on each call, so a pointer from an earlier call sees the new values. The
// frame does not matter, as the part's state has no keys of its own. The origin mode is fixed at 1
// because SetOrigin has put the origin into the pivots.
CFlatKeyDataGraphic* CFlatView::GetKeyData(int32_t /*frame*/) {
  FlatGraphicState& k = *m_key;
  k.m_x = m_x, k.m_y = m_y;
  k.m_scaleX = m_scaleX, k.m_scaleY = m_scaleY;
  k.m_sourceX = m_sourceX, k.m_sourceY = m_sourceY;
  k.m_sourceWidth = m_sourceWidth, k.m_sourceHeight = m_sourceHeight;
  k.m_rotateX = m_rotateX, k.m_rotateY = m_rotateY, k.m_rotateZ = m_rotateZ;
  k.m_pivotX = m_pivotX, k.m_pivotY = m_pivotY;
  k.m_flipHorizontal = k.m_flipVertical = false;
  k.m_multiplyR = m_multiplyR, k.m_multiplyG = m_multiplyG, k.m_multiplyB = m_multiplyB;
  k.m_addR = m_addR, k.m_addG = m_addG, k.m_addB = m_addB;
  k.m_drawFilter = m_drawFilter;
  k.m_textureFilter = m_textureFilter;
  k.m_alpha = m_alpha;
  k.m_originMode = 1;
  return m_key.get();
}

CFlatKeyDataGraphicMatrix CFlatView::MakeMatrix() {
  CFlatKeyDataGraphicMatrix matrix(&m_projection);
  ApplyGraphicKey(matrix, *GetKeyData(0));
  return matrix;
}

/* Each update advances the timeline by at most the whole frames the time crossed: the crossed
 * frames but the last run without drawing (scripts and sounds do run), the last one draws. */
void CFlatView::Update() {
  if (!m_root || !m_data) return;
  m_context.m_particlesDrawn = 0;
  const float duration = 1000.0f / float(m_data->m_framesPerSecond);
  // At 30 frames a second a frame lasts 33.3 ms, so 110 ms gives target 3.
  const int32_t target = TruncateToInt(float(m_time) / duration);
  const CFlatKeyDataGraphicMatrix matrix = MakeMatrix();
  bool advance = true, held = false;
  // A pending seek comes before the first draw, the pause and the time, so it also takes effect
  // while paused.
  if (m_seekPending) {
    m_firstDraw = false;  // the seek's own step shows the frame
    if (m_seekSteps >= 1) {
      // A root that has not stepped since it was set shows its own frame at its first step, so
      // the seek needs one step more to land on the target.
      const int64_t skips = int64_t(m_seekSteps) - 1 + (m_root->IsFirst() ? 1 : 0);
      // The Advance below makes the last step, hence one skip fewer than m_seekSteps: 5 steps on a
      // root that has already stepped are 4 skips and one drawn step. On a fresh root they are 5
      // skips and one drawn step.
      for (int64_t i = 0; i < std::min<int64_t>(skips, kMaxUndrawnSteps); ++i)
        m_root->Skip(m_show, m_clipper, this);
    } else {
      // The root is already on the wanted frame, so it is only drawn again.
      advance = false;
    }
  } else if (m_firstDraw) {
    // Takes a single step whatever the time says; m_lastFrame then becomes the target, so time
    // played before the first draw is not caught up.
    m_firstDraw = false;
  } else if (m_paused || target == m_lastFrame) {
    // The frame stays, but Refresh below still draws it with the new matrix, so a moved or faded
    // part shows at once.
    advance = false;
    held = m_paused;
  } else if (int64_t(m_lastFrame) < int64_t(target) - 1) {
    // From last frame 3 to target 7 there are 3 undrawn steps, and the drawn one makes 4. Steps
    // above the limit are lost for good, since m_lastFrame is set to the target all the same.
    const int64_t steps = std::min(int64_t(target) - 1 - m_lastFrame, MaxUndrawnTimeSteps());
    for (int64_t i = 0; i < steps; ++i) m_root->Advance(m_show, m_clipper, true, this, nullptr);
  }
  if (advance)
    m_root->Advance(m_show, m_clipper, true, this, &matrix);
  else
    m_root->Refresh(m_show, m_clipper, this, &matrix);
  m_seekPending = false;
  m_seekSteps = 0;
  // A pause keeps the last frame, so that resuming runs the frames its time crossed.
  if (!held) m_lastFrame = target;
}

// A root with 15 layers and no nested ones counts as 16, which allows 65536 / 16 = 4096 frames.
// The added 1 keeps the divisor above 0, and the lower bound lets even a huge tree step one frame.
int64_t CFlatView::MaxUndrawnTimeSteps() const {
  const CFlatTimeLineData* root = m_data ? m_data->GetRootTimeLine() : nullptr;
  const int64_t layers = 1 + (root ? int64_t(root->m_layers.size()) : 0) + m_context.m_nestedLayers;
  return std::clamp<int64_t>(kMaxUndrawnLayerSteps / layers, 1, kMaxUndrawnSteps);
}

bool CFlatView::SetCurrentFrame(int32_t frame) {
  if (!m_root || !m_data) return false;
  m_root->ClearEnded();
  const int32_t current = m_root->GetCurrentFrame();
  // A backward seek moves the root at once, and m_firstDraw makes the next update take one step
  // from there. A forward seek only notes its steps, because the frames between have to be run in
  // order.
  if (frame < current) {
    m_root->SetCurrentFrame(frame);
    m_firstDraw = true;
    return true;
  }
  // The root timeline stops at its end frame, so a seek past it goes there.
  const int32_t end = GetEndFrame();
  m_seekPending = true;
  // Seeking to 50 from frame 10 with end frame 40 gives 30 steps. Taking the larger of end and
  // current gives 0 steps when there is no timeline (end -1) or the root is past its end.
  m_seekSteps = std::max(0, std::min(frame, std::max(end, current)) - current);
  return true;
}

void CFlatView::Replay() {
  if (!m_root) return;
  m_context.m_particlesDrawn = 0;
  const int32_t end = GetEndFrame();
  int32_t steps = 0;
  // Stops one short of the end because the drawn Advance after the loop makes the last step: from
  // 0 to end frame 10 there are at most 9 undrawn steps.
  for (int64_t i = m_lastFrame; i < int64_t(end) - 1 && steps < kMaxUndrawnSteps; ++i, ++steps) {
    const bool wasFirst = m_root->IsFirst();
    const int32_t before = m_root->GetCurrentFrame();
    m_root->Advance(m_show, m_clipper, false, this, nullptr);
    // Any move other than one frame on means a stop or a jump. The first step of a fresh root is
    // exempt, as it shows the root's own frame without moving on.
    if (!wasFirst &&
        (m_root->IsEnded() || int64_t(m_root->GetCurrentFrame()) != int64_t(before) + 1))
      break;
  }
  const CFlatKeyDataGraphicMatrix matrix = MakeMatrix();
  m_root->Advance(m_show, m_clipper, false, this, &matrix);
}

void CFlatView::Restart() {
  m_firstDraw = true;
  if (!m_data || !m_root) return;
  CFlatTimeLineData* timeLine = m_root->GetTimeLine();
  if (!timeLine) return;
  // Clear may drop the root's hold on the timeline, so this reference keeps it alive until SetData
  // has taken it again.
  RefPtr<CFlatTimeLineData> keep = RefPtr<CFlatTimeLineData>::Share(timeLine);
  m_root->Clear();
  m_root->SetData(m_data.get(), keep.get());
}

bool CFlatView::HitTest(int32_t x, int32_t y, bool pixelTest) {
  if (!m_root) return false;
  m_context.m_particlesDrawn = 0;
  const CFlatKeyDataGraphicMatrix matrix = MakeMatrix();
  // Places the tree by the current fields without a step, so the test matches a transform changed
  // since the last update.
  m_root->Refresh(m_show, m_clipper, this, &matrix);
  return m_root->HitTest(x, y, pixelTest);
}

std::string CFlatView::GetInfoText() const {
  return m_data ? m_data->GetInfoText() : std::string();
}

// Counts the steps of a seek not yet applied: after a seek from 10 to 25 this gives 25 even before
// the next update.
int32_t CFlatView::GetFrame() const {
  if (!m_root) return 0;
  return int32_t(std::min<int64_t>(int64_t(m_root->GetCurrentFrame()) + m_seekSteps, INT32_MAX));
}

// With nothing bound the player counts as at its end. The test is for equality with the end frame,
// not for having passed it.
bool CFlatView::IsAtEnd() const {
  if (!m_root || !m_data) return true;
  const CFlatTimeLineData* timeLine = m_data->GetRootTimeLine();
  if (!timeLine) return m_root->GetCurrentFrame() == -1;
  return m_root->GetCurrentFrame() == timeLine->m_endFrame;
}

int32_t CFlatView::GetEndFrame() const {
  const CFlatTimeLineData* timeLine = m_root && m_data ? m_data->GetRootTimeLine() : nullptr;
  return timeLine ? timeLine->m_endFrame : -1;
}

bool CFlatView::JumpToLabel(const std::string& label) {
  if (!m_data) return false;
  const int32_t frame = m_data->FindLabelFrame(label);
  return frame != -1 && SetCurrentFrame(frame);
}

}  // namespace partsengine
