// The emitter's particles: emission counts, the history of the carrying layers' keys, and the
// particles rebuilt at each drawn frame in a fixed order of random draws.
#include "parts/sprites/flat/flat_emitter_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "iface/surface.h"
#include "parts/core/geometry.h"
#include "parts/sprites/flat/flat_path.h"
#include "parts/sprites/flat/flat_proxy_data.h"
#include "parts/sprites/flat/flat_sprite_view.h"
#include "platform/matrix.h"

namespace partsengine {

namespace {

constexpr float kGravity = 9.80665f;
constexpr int32_t kTargetTries = 100;
constexpr int32_t kConeTries = 1000;

math::Vector3 Normalised(math::Vector3 v) {
  math::Vector3NormalizeSelf(v);
  return v;
}

bool IsZero(const math::Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

// Target modes 1 (a point) and 2 (a picture's pixel) fly along a path.
bool FollowsPath(const CFlatEmitterData& e) { return e.m_targetMode == 1 || e.m_targetMode == 2; }

/* The most births an emission frame keeps; its later particles are drawn at each frame. A target
 * picture's pixels may change between frames, and which pixel is taken decides how many words are
 * drawn: with one, nothing is kept. */
size_t KeptBirths(const CFlatEmitterData& e) { return e.m_targetMode == 2 ? 0 : 1024; }

// Origin offsets of a picture as positive pivots (halves truncate).
int32_t PivotX(int32_t mode, int32_t w) {
  if (mode == 2 || mode == 5 || mode == 8) return w / 2;
  return mode == 3 || mode == 6 || mode == 9 ? w : 0;
}
int32_t PivotY(int32_t mode, int32_t h) {
  if (mode == 4 || mode == 5 || mode == 6) return h / 2;
  return mode == 7 || mode == 8 || mode == 9 ? h : 0;
}

}  // namespace

// Everything one particle's draws give, in the order they are drawn.
struct CFlatEmitterView::Particle {
  int32_t age = 0;
  int32_t alpha = 255;
  const CFlatKeyDataGraphicMatrix* base = nullptr;
  math::Vector3 motion;
  math::Vector3 basePoint;
  float life = 1;
};

// What one particle's draws give, in the order they are drawn; nothing here depends on the frame
// drawn.
struct CFlatEmitterView::Birth {
  float scale[2][3];  // birth and death ends of the overall, x and y scales, offsets added
  float angle[2][3];  // X, Y and Z rotations likewise
  math::Vector3 offset, direction;
  float heading;  // the turn along the direction before the Z angle, when `turns`
  bool turns;
  float q;  // speed factor
  FlatPoint target;
};

// The draws of one emission frame: the first births of its particles (up to KeptBirths) and the
// generator past them.
struct CFlatEmitterView::EmissionSlot {
  uint32_t seed = 0;
  bool valid = false;
  math::Vector3 motion;
  math::CMRand random;
  std::vector<Birth> births;
};

// One particle at the frame drawn, kept until the paths of its run are measured.
struct CFlatEmitterView::Drawn {
  float s[3] = {}, angle[3] = {};
  float turnZ = 0;
  math::Vector3 offset, shift;
  FlatPoint path[3];      // start, control and end of a targeted particle's path
  int32_t position = -1;  // along the path in 1024ths of its length; shift is final without one
};

CFlatEmitterView::CFlatEmitterView(FlatViewContext* context) : m_context(context) {}

CFlatEmitterView::~CFlatEmitterView() { Clear(); }

void CFlatEmitterView::Clear() {
  m_counts.clear();
  m_numbers.clear();
  m_countsFor[0] = m_countsFor[1] = -1;
  m_lastFrame = -1;
  for (CFlatSpriteView* view : m_particles) view->Release();
  m_context->m_particleViews -= int32_t(m_particles.size());
  m_particles.clear();
  m_history.clear();
  m_current.clear();
  m_spare.clear();
  m_chain.clear();
  m_paths.Clear();
  for (const EmissionSlot& slot : m_slots)
    m_context->m_keptBirths -= int64_t(slot.births.capacity());
  std::vector<EmissionSlot>().swap(m_slots);
  m_emitter = nullptr;
  m_data = nullptr;
}

void CFlatEmitterView::Restart() {
  HideAll();
  m_history.clear();
  m_current.clear();
  m_lastFrame = -1;
}

void CFlatEmitterView::SetData(CFlatData* data, CFlatEmitterData* emitter) {
  if (!data || !emitter) return;
  Clear();
  m_data = RefPtr<CFlatData>::Share(data);
  m_emitter = RefPtr<CFlatEmitterData>::Share(emitter);
}

CFlatKeyDataGraphic* CFlatEmitterView::GetKeyData(int32_t frame) {
  return m_owner ? m_owner->GetKeyData(frame) : nullptr;
}
int32_t CFlatEmitterView::GetStartFrame() { return m_owner ? m_owner->GetStartFrame() : 0; }
int32_t CFlatEmitterView::GetKeyCount() { return m_owner ? m_owner->GetKeyCount() : 0; }

void CFlatEmitterView::CountEmissions(int32_t total, int32_t frames, std::vector<int32_t>& counts) {
  counts.assign(size_t(std::max(frames, 0)), 0);
  if (frames <= 0) return;
  if (frames == 1) {
    counts[0] = total;
  } else if (total == 1) {
    counts[0] = 1;
  } else if (total < frames) {
    const float r = float(total - 1) / float(frames - 1);
    counts[0] = 1;
    for (int32_t k = 1; k < frames; ++k)
      counts[size_t(k)] = TruncateToInt(float(k) * r) - TruncateToInt(float(k - 1) * r);
  } else if (total == frames) {
    std::fill(counts.begin(), counts.end(), 1);
  } else {
    const float r = float(total) / float(frames);
    for (int32_t k = 1; k <= frames; ++k)
      counts[size_t(k - 1)] = TruncateToInt(float(k) * r) - TruncateToInt(float(k - 1) * r);
  }
}

void CFlatEmitterView::HideAll() {
  for (CFlatSpriteView* view : m_particles) view->HideAll();
}

void CFlatEmitterView::AssignZ(int32_t& counter) {
  for (CFlatSpriteView* view : m_particles) view->SetZ(counter);
  ++counter;
}

bool CFlatEmitterView::HitTest(int32_t x, int32_t y, bool pixelTest) const {
  for (const CFlatSpriteView* view : m_particles)
    if (view->HitTest(x, y, pixelTest)) return true;
  return false;
}

void CFlatEmitterView::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  for (const CFlatSpriteView* view : m_particles) view->CollectSurfaceNumbers(list);
}

bool CFlatEmitterView::HasSurface() const {
  for (const CFlatSpriteView* view : m_particles)
    if (view->GetImageCount() > 0) return true;
  return false;
}

void CFlatEmitterView::ApplyCGProxy(const std::string& name) {
  for (CFlatSpriteView* view : m_particles) view->ApplyCGProxy(name);
}

/* ===== history ===== */

void CFlatEmitterView::AppendChain(KeyChain& chain) const {
  chain.clear();
  int32_t levels = 0;
  for (IFlatGraphicLayer* layer = m_owner; layer; layer = layer->GetParentLayer()) {
    // The chain is as deep as the layer tree, which the nesting bound keeps short.
    if (++levels > CFlatTimeLineData::kMaxNesting + 2) break;
    chain.push_back(
        RefPtr<CFlatKeyDataGraphic>::Share(layer->GetKeyData(layer->GetCurrentFrame())));
  }
}

namespace {

// The properties of one key that a particle keeps from its emission time (flag 2) or follows
// (flag 1); the others neutral. The texture filter flag is always copied.
void CopyInherited(FlatGraphicState& to, const FlatGraphicState& from, const CFlatEmitterData& e,
                   int32_t flag, bool neutralOthers) {
  auto take = [&](int32_t inherit) { return flag == 0 ? inherit != 0 : inherit == flag; };
  const FlatGraphicState neutral;
  auto pick = [&](int32_t inherit, auto member) {
    if (take(inherit))
      to.*member = from.*member;
    else if (neutralOthers)
      to.*member = neutral.*member;
  };
  pick(e.m_inheritPosition, &FlatGraphicState::m_x);
  pick(e.m_inheritPosition, &FlatGraphicState::m_y);
  pick(e.m_inheritPivot, &FlatGraphicState::m_pivotX);
  pick(e.m_inheritPivot, &FlatGraphicState::m_pivotY);
  pick(e.m_inheritAlpha, &FlatGraphicState::m_alpha);
  pick(e.m_inheritRotation, &FlatGraphicState::m_rotateX);
  pick(e.m_inheritRotation, &FlatGraphicState::m_rotateY);
  pick(e.m_inheritRotation, &FlatGraphicState::m_rotateZ);
  pick(e.m_inheritScale, &FlatGraphicState::m_scaleX);
  pick(e.m_inheritScale, &FlatGraphicState::m_scaleY);
  pick(e.m_inheritAddColor, &FlatGraphicState::m_addR);
  pick(e.m_inheritAddColor, &FlatGraphicState::m_addG);
  pick(e.m_inheritAddColor, &FlatGraphicState::m_addB);
  pick(e.m_inheritMultiplyColor, &FlatGraphicState::m_multiplyR);
  pick(e.m_inheritMultiplyColor, &FlatGraphicState::m_multiplyG);
  pick(e.m_inheritMultiplyColor, &FlatGraphicState::m_multiplyB);
  pick(e.m_inheritDrawFilter, &FlatGraphicState::m_drawFilter);
  pick(e.m_inheritFlipHorizontal, &FlatGraphicState::m_flipHorizontal);
  pick(e.m_inheritFlipVertical, &FlatGraphicState::m_flipVertical);
  to.m_textureFilter = from.m_textureFilter;
  to.m_sourceX = to.m_sourceY = to.m_sourceWidth = to.m_sourceHeight = 0;
  to.m_originMode = 1;
}

}  // namespace

/* The chain is gathered into m_chain, whose room is kept from record to record: an entry that
 * leaves the history gives its room back, so a steady history records without allocating. */
bool CFlatEmitterView::RecordHistory() {
  AppendChain(m_chain);
  for (const auto& key : m_chain)
    if (!key) return false;
  const int32_t mode = m_emitter->m_historyMode;
  if (mode == 1) {
    if (m_history.size() != 1) {
      m_history.clear();
      m_history.emplace_back();
    }
    m_history.front().swap(m_chain);
    m_chain.clear();
    return true;
  }
  // Entries older than the owner's keys are never read, so a lifetime longer than the keys does
  // not grow the history without end.
  const size_t limit = size_t(std::max(1, std::min(m_emitter->m_lifetime, GetKeyCount())));
  while (m_history.size() >= limit) {
    m_spare = std::move(m_history.front());
    m_history.pop_front();
  }
  if (mode == 2) {
    m_history.push_back(std::move(m_chain));
    m_chain = std::move(m_spare);
    m_chain.clear();
    m_spare.clear();
    return true;
  }
  // Mode 0: copies of what the particles keep; the properties that follow are taken from the
  // current chain when an entry is drawn, which is what rewriting every older entry at each
  // record would give. The keys of the dropped entry are reused.
  KeyChain copies = std::move(m_spare);
  m_spare.clear();
  copies.resize(m_chain.size());
  for (size_t i = 0; i < m_chain.size(); ++i) {
    if (!copies[i] || copies[i]->GetRefCount() != 1)
      copies[i] = RefPtr<CFlatKeyDataGraphic>::Adopt(new CFlatKeyDataGraphic());
    CopyInherited(*copies[i], *m_chain[i], *m_emitter, 0, true);
  }
  m_current.swap(m_chain);
  m_chain.clear();
  m_history.push_back(std::move(copies));
  return true;
}

/* ===== update and particles ===== */

bool CFlatEmitterView::Room() const {
  return m_context->m_particlesDrawn < FlatViewContext::kMaxParticles;
}

/* The slot of the emission frame at the index, drawn from a generator seeded with the value for
 * the motion; its births and generator are dropped when it held another frame's. Room is made
 * for the births of up to `count` particles while the tree's room for kept births allows: the
 * births kept are as many as there is room for. */
CFlatEmitterView::EmissionSlot& CFlatEmitterView::SlotFor(uint32_t seed, int64_t index,
                                                          const math::Vector3& motion,
                                                          int32_t count) {
  if (m_slots.empty()) m_slots.resize(kEmissionSlots);
  EmissionSlot& slot = m_slots[size_t(index) % kEmissionSlots];
  const bool keep = m_context->m_keepDraws;
  if (!keep || !slot.valid || slot.seed != seed ||
      std::memcmp(&slot.motion, &motion, sizeof motion) != 0) {
    slot.random.Seed(seed);
    slot.seed = seed, slot.valid = true, slot.motion = motion;
    slot.births.clear();
  }
  const size_t want = keep ? std::min(size_t(std::max(count, 0)), KeptBirths(*m_emitter)) : 0;
  const size_t room = slot.births.capacity();
  if (want > room &&
      m_context->m_keptBirths + int64_t(want - room) <= FlatViewContext::kMaxKeptBirths) {
    slot.births.reserve(want);
    m_context->m_keptBirths += int64_t(slot.births.capacity() - room);
  }
  return slot;
}

/* The birth of particle j of the slot's emission frame, asked for in order from j = 0 at each
 * drawn frame: a kept one, or drawn now (kept while there is room, else into `unkept` from
 * m_random, which takes the slot's generator at the first of them). */
const CFlatEmitterView::Birth& CFlatEmitterView::BirthOf(EmissionSlot& slot, size_t j,
                                                         const math::Vector3& motion,
                                                         Birth& unkept) {
  if (j < slot.births.size()) return slot.births[j];
  const size_t kept = slot.births.capacity();  // not grown here
  if (j < kept) {
    DrawBirth(slot.random, motion, slot.births.emplace_back());
    return slot.births.back();
  }
  if (j == kept) m_random = slot.random;
  DrawBirth(m_random, motion, unkept);
  return unkept;
}

float CFlatEmitterView::Draw01() { return float(double(m_draws->Next()) * 2.3283064370807974e-10); }

void CFlatEmitterView::Update(int32_t frame, bool show, int32_t clipper, bool advance, bool draw,
                              IFlatGraphicLayer* owner) {
  if (!m_data || !m_emitter || !owner) return;
  if (!show || m_emitter->m_lifetime < 1) {  // a lifetime below 1 frame emits nothing
    HideAll();
    return;
  }
  if (frame < owner->GetStartFrame()) return;
  m_owner = owner;
  if (frame == m_lastFrame && !advance) return;
  m_lastFrame = frame;
  if (!RecordHistory() || !draw) return;
  Draw(frame, show, clipper);
}

void CFlatEmitterView::Draw(int32_t frame, bool show, int32_t clipper) {
  const CFlatEmitterData& e = *m_emitter;
  const int32_t keys = m_owner->GetKeyCount(), start = m_owner->GetStartFrame();
  const int64_t frames = int64_t(keys) + 1 - e.m_lifetime;
  if (frames <= 0) return;
  if (m_countsFor[0] != e.m_particleCount || m_countsFor[1] != frames) {
    CountEmissions(e.m_particleCount, int32_t(frames), m_counts);
    m_numbers.resize(m_counts.size());
    uint32_t number = 0;
    for (size_t k = 0; k < m_counts.size(); ++k) {
      m_numbers[k] = number;
      number += uint32_t(std::max(m_counts[k], 0));
    }
    m_countsFor[0] = e.m_particleCount, m_countsFor[1] = int32_t(frames);
  }
  const int64_t lastEmission = int64_t(start) + keys - e.m_lifetime;

  m_picture = e.m_picture, m_interval = 0, m_mode = CFlatSpriteView::kSingle;
  if (m_data->HasStopMotion(e.m_picture)) {
    const CFlatStopMotionData* motion = m_data->FindStopMotion(e.m_picture);
    if (!motion) return;
    m_picture = motion->m_firstName;
    m_interval = motion->m_framesPerPicture, m_mode = motion->m_playMode;
  }
  int32_t w = 0, h = 0;
  if (m_context->m_proxy && m_context->m_proxy->HasCGPair(e.m_picture))
    m_context->m_proxy->GetCGSize(e.m_picture, w, h);
  else
    m_data->GetImageSize(e.m_picture, w, h);
  // The particles' keys share this pivot and have no flip: its matrix is made once.
  FlatGraphicState pivot;
  pivot.m_pivotX = PivotX(e.m_originMode, w), pivot.m_pivotY = PivotY(e.m_originMode, h);
  m_flipPivot = KeyFlipPivot(m_context->m_projection, pivot);

  m_paths.BeginFrame();
  m_base.valid = false;  // the history has changed
  int32_t slot = 0;
  Drawn run[CFlatPathCache::kRun];
  const int64_t first = std::max<int64_t>(start, int64_t(frame) - e.m_lifetime + 1);
  const int64_t last = std::min<int64_t>(frame, lastEmission);
  for (int64_t i = first; i <= last && slot < kMaxParticles && Room(); ++i)
    DrawFrame(int32_t(i), frame, show, clipper, slot, run);
  // Views beyond the drawn ones show nothing this frame (the drawn ones set their own flags).
  for (size_t j = size_t(slot); j < m_particles.size(); ++j) m_particles[j]->HideAll();
}

/* The base matrix of the particles of the age: their fall, then the recorded chain they follow.
 * Ages with the same fall and chain (as all have in history mode 1 without gravity) share it, so
 * it is made once in a drawn frame. */
const CFlatKeyDataGraphicMatrix& CFlatEmitterView::BaseFor(int32_t age) {
  const CFlatEmitterData& e = *m_emitter;
  float fall = 0;
  if (e.m_gravity) {
    const float t = float(age) * m_data->m_frameDuration;
    if (e.m_mass == 0 || e.m_resistance == 0)
      fall = kGravity * t * t / 2;
    else
      fall = (t - (1 - std::exp(-(e.m_resistance / e.m_mass) * t)) * (e.m_mass / e.m_resistance)) *
             (e.m_mass * kGravity / e.m_resistance);
  }
  const int64_t at =
      m_history.empty() ? -1 : std::max<int64_t>(0, int64_t(m_history.size()) - (int64_t(age) + 1));
  if (m_context->m_keepDraws && m_base.valid && m_base.at == at &&
      std::memcmp(&m_base.fall, &fall, sizeof fall) == 0)
    return m_base.matrix;
  m_base.valid = true, m_base.at = at, m_base.fall = fall;
  CFlatKeyDataGraphicMatrix& base = m_base.matrix;
  base = CFlatKeyDataGraphicMatrix(m_context->m_projection);
  FlatGraphicState drop;
  drop.m_y = fall * m_data->m_pixelsPerMetre;
  ApplyGraphicKey(base, drop);
  if (at >= 0) {
    const KeyChain& chain = m_history[size_t(at)];
    const bool follow = e.m_historyMode != 1 && e.m_historyMode != 2;
    for (size_t level = chain.size(); level-- > 0;) {
      FlatGraphicState key = *chain[level];
      if (follow && level < m_current.size()) CopyInherited(key, *m_current[level], e, 1, false);
      ApplyGraphicKey(base, key);
    }
  }
  return base;
}

void CFlatEmitterView::DrawFrame(int32_t i, int32_t frame, bool show, int32_t clipper,
                                 int32_t& slot, Drawn run[]) {
  const CFlatEmitterData& e = *m_emitter;
  const CFlatKeyDataGraphic* key = m_owner->GetKeyData(i);
  if (!key) return;
  const int32_t start = m_owner->GetStartFrame();
  const int64_t index = int64_t(i) - start;
  const int32_t count = index >= 0 && size_t(index) < m_counts.size() ? m_counts[size_t(index)] : 0;
  if (count <= 0) return;  // nothing drawn from this frame's generator

  Particle p;
  p.age = frame - i;
  p.life = float(e.m_lifetime);
  if (const CFlatKeyDataGraphic* before = i > INT32_MIN ? m_owner->GetKeyData(i - 1) : nullptr)
    p.motion = {key->m_x - before->m_x, key->m_y - before->m_y, 0};
  else if (const CFlatKeyDataGraphic* after = i < INT32_MAX ? m_owner->GetKeyData(i + 1) : nullptr)
    p.motion = {after->m_x - key->m_x, after->m_y - key->m_y, 0};
  p.motion = Normalised(p.motion);

  p.base = &BaseFor(p.age);
  const float age = float(p.age);
  if (age < float(e.m_fadeIn))
    p.alpha = TruncateToInt(age * 255.0f / float(e.m_fadeIn));
  else if (age > p.life - float(e.m_fadeOut))
    p.alpha = TruncateToInt((p.life - age) * 255.0f / float(e.m_fadeOut));

  if (e.m_inheritPosition == 1) {
    if (const CFlatKeyDataGraphic* now = m_owner->GetKeyData(frame))
      p.basePoint = {now->m_x, now->m_y, 0};
  } else if (e.m_inheritPosition == 2) {
    p.basePoint = {key->m_x, key->m_y, 0};
  }
  /* In runs (kept in `run`, room for kRun): the particles' draws first, then their paths,
   * measured together, then the views. A run is no longer than the room left, so every particle
   * drawn is shown unless a view cannot be made. */
  EmissionSlot& emission = SlotFor(uint32_t(index + 1) * uint32_t(e.m_seed), index, p.motion,
                                   std::min(count, kMaxParticles - slot));
  Birth unkept;
  for (int32_t c = 0; c < count && slot < kMaxParticles && Room();) {
    const int32_t n = std::min({count - c, CFlatPathCache::kRun, kMaxParticles - slot,
                                FlatViewContext::kMaxParticles - m_context->m_particlesDrawn});
    // The views lie apart in memory, and their pictures' sprites apart from them: the next run's
    // views are fetched while this run is drawn, and this run's sprites all at once before it is
    // shown.
    for (size_t v = size_t(slot + n); v < std::min(m_particles.size(), size_t(slot + 2 * n)); ++v)
      __builtin_prefetch(m_particles[v]);
    for (int32_t r = 0; r < n; ++r)
      DrawParticle(p, BirthOf(emission, size_t(c + r), p.motion, unkept), run[r]);
    if (FollowsPath(e)) FollowPaths(m_numbers[size_t(index)] + uint32_t(c), run, n);
    for (size_t v = size_t(slot); v < std::min(m_particles.size(), size_t(slot + n)); ++v)
      m_particles[v]->PrefetchPictures();
    for (int32_t r = 0; r < n && Room(); ++r) ShowParticle(p, run[r], show, clipper, slot);
    c += n;
  }
}

namespace {

// Metres travelled along the path after t frames, for the particle's speed factor q.
float Distance(const CFlatEmitterData& e, float frameDuration, float t, float q) {
  const float v = e.m_speed * q, a = e.m_acceleration * q;
  float time = t * frameDuration;
  if (a < 0 && time > -v / a) time = -v / a;
  float distance = a * time * time / 2 + v * time;
  const float extra = e.m_extraTravel * q;
  if (extra != 0) {
    const float exponent = e.m_extraTravelExponent * q, c = t / float(e.m_lifetime);
    if (exponent > 1)
      distance += extra * std::pow(c, exponent);
    else if (exponent < -1)
      distance += extra * (1 - std::pow(1 - c, -exponent));
    else
      distance += extra * c;
  }
  return distance;
}

}  // namespace

// The birth and death ends of three values, each with a centred random offset (six draws; the
// death offsets repeat the birth ones when the flag says so).
void CFlatEmitterView::DrawEnds(const FlatRandomPair* const pairs[3], bool reuse,
                                float ends[2][3]) {
  float d[6];
  for (int n = 0; n < 3; ++n) {
    d[2 * n] = (Draw01() - 0.5f) * pairs[n]->m_birthRange;
    d[2 * n + 1] = (Draw01() - 0.5f) * pairs[n]->m_deathRange;
    if (reuse) d[2 * n + 1] = d[2 * n];
  }
  for (int n = 0; n < 3; ++n) {
    ends[0][n] = pairs[n]->m_birth + d[2 * n];
    ends[1][n] = pairs[n]->m_death + d[2 * n + 1];
  }
}

math::Vector3 CFlatEmitterView::DrawOffset() {
  const CFlatEmitterData& e = *m_emitter;
  math::Vector3 offset;
  if (e.m_shape == 3) {
    offset.x = (Draw01() - 0.5f) * e.m_shapeA;
    offset.y = (Draw01() - 0.5f) * e.m_shapeB;
  } else if (e.m_shape == 1 || e.m_shape == 2) {
    offset.x = Draw01() - 0.5f;
    offset.y = Draw01() - 0.5f;
    if (e.m_shape == 1) offset.z = Draw01() - 0.5f;
    offset = Normalised(offset);
    const float radius = Draw01() * (e.m_shapeA - e.m_shapeB) + e.m_shapeB;
    offset.x *= radius, offset.y *= radius, offset.z *= radius;
  } else {
    Draw01();  // drawn, without effect
  }
  return offset;
}

math::Vector3 CFlatEmitterView::DrawDirection(const math::Vector3& offset,
                                              const math::Vector3& motion) {
  const CFlatEmitterData& e = *m_emitter;
  math::Vector3 direction;
  const math::Vector3 axis{e.m_directionX, e.m_directionY, e.m_directionZ};
  switch (e.m_directionMode) {
    case 0:
      direction.x = Draw01() - 0.5f, direction.y = Draw01() - 0.5f, direction.z = Draw01() - 0.5f;
      return Normalised(direction);
    case 1:
      direction = axis;
      break;
    case 2:
      direction = motion;
      break;
    case 3:
      direction = {-motion.x, -motion.y, -motion.z};
      break;
    case 4: {  // perpendicular to the axis, turned about it
      const math::Vector3 b{axis.x + 10, axis.y + 10, axis.z + 10};
      const math::Vector3 across{axis.y * b.z - axis.z * b.y, axis.z * b.x - axis.x * b.z,
                                 axis.x * b.y - axis.y * b.x};
      math::Quaternion q;
      math::QuaternionRotationAxis(q, axis, math::DegreesToRadians(float(m_draws->Next() % 360)));
      math::Matrix4 turn;
      math::MatrixFromQuaternion(q, turn);
      math::Vector3TransformCoord(direction, across, turn);
      break;
    }
    case 5:
      return Normalised(offset);
    default:
      break;
  }
  // The cone: the first random unit vector within the drawn half-angle.
  direction = Normalised(direction);
  const float half = Draw01() * e.m_coneAngle * 3.1415927f * 0.0055555557f * 0.5f;
  if (half > 0) {
    const float limit = std::cos(half);
    for (int32_t n = 0; n < kConeTries; ++n) {
      math::Vector3 r;
      r.x = Draw01() - Draw01(), r.y = Draw01() - Draw01(), r.z = Draw01() - Draw01();
      r = Normalised(r);
      if (direction.x * r.x + direction.y * r.y + direction.z * r.z >= limit) {
        direction = r;
        break;
      }
    }
  }
  return Normalised(direction);
}

// The target of modes 1 and 2: the target point, or in mode 2 a drawn opaque pixel of the target
// picture (metres), when one of 100 draws finds one.
FlatPoint CFlatEmitterView::DrawTarget() {
  const CFlatEmitterData& e = *m_emitter;
  FlatPoint target{e.m_targetX, e.m_targetY, e.m_targetZ};
  if (e.m_targetMode != 2) return target;
  CFlatProxyData* proxy = m_context->m_proxy;
  ISurface* surface = proxy && proxy->HasCGPair(e.m_targetPicture)
                          ? proxy->FindCGSurface(e.m_targetPicture)
                          : m_data->FindImage(e.m_targetPicture);
  const int32_t w = surface ? surface->GetWidth() : 0, h = surface ? surface->GetHeight() : 0;
  for (int32_t n = 0; n < kTargetTries && w > 0 && h > 0; ++n) {
    // U can round up to 1.0, which would name the pixel just past the edge.
    const int32_t x = std::min(TruncateToInt(Draw01() * float(w)), w - 1);
    const int32_t y = std::min(TruncateToInt(Draw01() * float(h)), h - 1);
    const uint8_t* pixel = surface->GetPixelAddress(x, y);
    if (pixel && pixel[3] != 0) {
      target.x = float(x) * m_data->m_metresPerPixel + e.m_targetX;
      target.y = float(y) * m_data->m_metresPerPixel + e.m_targetY;
      break;
    }
  }
  return target;
}

// The displacement in metres along the direction; or the Bezier path to the target, whose point
// is found once the run's paths are measured.
void CFlatEmitterView::PlaceShift(const Particle& p, const Birth& birth, Drawn& drawn) {
  const CFlatEmitterData& e = *m_emitter;
  const float duration = m_data->m_frameDuration;
  const float ppm = m_data->m_pixelsPerMetre;
  const float q = birth.q;
  const math::Vector3& direction = birth.direction;
  if (!FollowsPath(e)) {
    const float distance = Distance(e, duration, float(p.age), q);
    drawn.shift = {direction.x * distance, direction.y * distance, direction.z * distance};
    drawn.position = -1;
    return;
  }
  const float reach = Distance(e, duration, p.life, q);
  FlatPoint target = birth.target;
  const float a = e.m_acceleration * q;
  const float tt = float(p.age) * duration, tl = p.life * duration;
  float u = float(p.age) / p.life;
  if (a > 0)
    u = (tt / tl) * (tt / tl);
  else if (a < 0)
    u = 1 - ((tl - tt) / tl) * ((tl - tt) / tl);
  if (e.m_inheritPosition == 1) target.x += p.basePoint.x, target.y += p.basePoint.y;
  const math::Vector3& offset = drawn.offset;
  const FlatPoint from{p.basePoint.x + offset.x * ppm, p.basePoint.y + offset.y * ppm,
                       offset.z * ppm};
  const FlatPoint control{from.x + direction.x * reach * ppm, from.y + direction.y * reach * ppm,
                          from.z + direction.z * reach * ppm};
  drawn.path[0] = from, drawn.path[1] = control, drawn.path[2] = target;
  drawn.position = TruncateToInt(u * 1024);
}

// The run's paths, those not held measured together, and the shifts along them; the particles
// are numbered first, first + 1, ...
void CFlatEmitterView::FollowPaths(uint32_t first, Drawn run[], int32_t count) {
  for (int32_t r = 0; r < count; ++r) std::copy(run[r].path, run[r].path + 3, m_runPaths[r]);
  CFlatPathLength* paths[CFlatPathCache::kRun];
  const bool keep = m_context->m_keepDraws;
  if (keep) m_paths.FindRun(first, m_runPaths, count, paths);
  const float mpp = m_data->m_metresPerPixel;
  for (int32_t r = 0; r < count; ++r) {
    const FlatPoint& from = run[r].path[0];
    const FlatPoint point =
        keep ? paths[r]->PointAt(run[r].position)
             : BezierPointAtLength(from, run[r].path[1], run[r].path[2], run[r].position);
    run[r].shift = {(point.x - from.x) * mpp, (point.y - from.y) * mpp, (point.z - from.z) * mpp};
  }
}

// One particle's draws from its emission frame's generator, in a fixed order: scales, offset,
// rotations, direction, speed factor, then the target pixel.
void CFlatEmitterView::DrawBirth(math::CMRand& random, const math::Vector3& motion, Birth& birth) {
  const CFlatEmitterData& e = *m_emitter;
  m_draws = &random;
  const FlatRandomPair* const scales[3] = {&e.m_scale, &e.m_scaleX, &e.m_scaleY};
  DrawEnds(scales, e.m_scaleReusesBirthOffset, birth.scale);
  birth.offset = DrawOffset();
  const FlatRandomPair* const turns[3] = {&e.m_rotateX, &e.m_rotateY, &e.m_rotateZ};
  DrawEnds(turns, e.m_rotationReusesBirthOffset, birth.angle);
  birth.direction = DrawDirection(birth.offset, motion);
  birth.turns = !IsZero(birth.direction) && e.m_turnAlongDirection;
  birth.heading =
      birth.turns ? std::atan2(birth.direction.y, birth.direction.x) * 180.0f * 0.31830987f + 90.0f
                  : 0.0f;
  birth.q = 1 - (Draw01() - 0.5f) * e.m_speedRange * 0.01f;
  birth.target = FollowsPath(e) ? DrawTarget() : FlatPoint{};
  m_draws = nullptr;
}

// The particle of the birth at the particle's age.
void CFlatEmitterView::DrawParticle(const Particle& p, const Birth& birth, Drawn& drawn) {
  const float k = float(p.age) / p.life;
  for (int n = 0; n < 3; ++n) {
    drawn.s[n] = Lerp(birth.scale[0][n], birth.scale[1][n], k);
    drawn.angle[n] = Lerp(birth.angle[0][n], birth.angle[1][n], k);
  }
  drawn.offset = birth.offset;
  drawn.turnZ = birth.turns ? birth.heading + drawn.angle[2] : drawn.angle[2];
  PlaceShift(p, birth, drawn);
}

void CFlatEmitterView::ShowParticle(const Particle& p, const Drawn& drawn, bool show,
                                    int32_t clipper, int32_t& slot) {
  const CFlatEmitterData& e = *m_emitter;
  if (size_t(slot) >= m_particles.size()) {
    if (m_context->m_particleViews >= FlatViewContext::kMaxParticles) {
      m_context->m_particlesDrawn = FlatViewContext::kMaxParticles;  // no room: the step ends
      return;
    }
    ++m_context->m_particleViews;
    auto* view =
        new CFlatSpriteView(m_context->m_engine, m_context->m_projection, m_context->m_proxy);
    view->SetImage(m_data.get(), m_picture, m_interval, m_mode);
    m_particles.push_back(view);
  }
  const float ppm = m_data->m_pixelsPerMetre;
  const math::Vector3 &offset = drawn.offset, &shift = drawn.shift;
  FlatGraphicState key;
  key.m_x = (offset.x + shift.x) * ppm, key.m_y = (offset.y + shift.y) * ppm;
  key.m_scaleX = drawn.s[1] * drawn.s[0], key.m_scaleY = drawn.s[2] * drawn.s[0];
  key.m_rotateX = drawn.angle[0], key.m_rotateY = drawn.angle[1], key.m_rotateZ = drawn.turnZ;
  key.m_drawFilter = e.m_drawFilter;
  key.m_alpha = p.alpha;
  CFlatKeyDataGraphicMatrix state = *p.base;
  ApplyGraphicKey(state, key, m_flipPivot);
  m_particles[size_t(slot)]->Show(p.age, show, clipper, state);
  ++slot;
  ++m_context->m_particlesDrawn;
}

}  // namespace partsengine
