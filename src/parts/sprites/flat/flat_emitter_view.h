// CFlatEmitterView: the particles of one emitter layer. It records the transforms of the layer
// chain that carries it, and at each drawn frame builds every living particle afresh from the
// draws of a generator seeded by its emission frame, so a particle looks the same whenever its
// frame is drawn, whatever was skipped before (the draws are kept while their frame lives). Each
// particle is one FLAT image view, reused by slot.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_layer_view.h"
#include "parts/sprites/flat/flat_path.h"
#include "platform/matrix.h"
#include "platform/random.h"

namespace partsengine {

class CFlatSpriteView;

class CFlatEmitterView : public IFlatGraphicLayer {
 public:
  // A file's particle count could ask for any number of views a frame; past this the frame's
  // later particles are left out.
  static constexpr int32_t kMaxParticles = 4096;

  explicit CFlatEmitterView(FlatViewContext* context);

  void SetData(CFlatData* data, CFlatEmitterData* emitter);
  void Clear();
  // A fresh start over the same data: no history, nothing shown; the particle views are kept.
  void Restart();
  // Called by the owning graphic layer at each of its updates; draw tells whether it is given a
  // matrix (a drawn step).
  void Update(int32_t frame, bool show, int32_t clipper, bool advance, bool draw,
              IFlatGraphicLayer* owner);
  void HideAll();
  // All particles share one z.
  void AssignZ(int32_t& counter);
  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const;
  bool HasSurface() const;
  void ApplyCGProxy(const std::string& name);

  CFlatKeyDataGraphic* GetKeyData(int32_t frame) override;
  IFlatGraphicLayer* GetParentLayer() override { return m_owner; }
  int32_t GetCurrentFrame() override { return m_lastFrame; }
  int32_t GetStartFrame() override;
  int32_t GetKeyCount() override;

  // Particles emitted at each emission frame for a total over a number of frames.
  static void CountEmissions(int32_t total, int32_t frames, std::vector<int32_t>& counts);
  size_t GetParticleViewCount() const { return m_particles.size(); }
  size_t GetHistorySize() const { return m_history.size(); }

 protected:
  ~CFlatEmitterView() override;

 private:
  using KeyChain = std::vector<RefPtr<CFlatKeyDataGraphic>>;
  struct Particle;
  struct Birth;
  struct Drawn;
  struct EmissionSlot;

  bool RecordHistory();
  void AppendChain(KeyChain& chain) const;
  void Draw(int32_t frame, bool show, int32_t clipper);
  const CFlatKeyDataGraphicMatrix& BaseFor(int32_t age);
  void DrawFrame(int32_t i, int32_t frame, bool show, int32_t clipper, int32_t& slot, Drawn run[]);
  EmissionSlot& SlotFor(uint32_t seed, int64_t index, const math::Vector3& motion, int32_t count);
  const Birth& BirthOf(EmissionSlot& slot, size_t j, const math::Vector3& motion, Birth& unkept);
  void DrawBirth(math::CMRand& random, const math::Vector3& motion, Birth& birth);
  void DrawParticle(const Particle& particle, const Birth& birth, Drawn& drawn);
  void FollowPaths(uint32_t first, Drawn run[], int32_t count);
  void ShowParticle(const Particle& particle, const Drawn& drawn, bool show, int32_t clipper,
                    int32_t& slot);
  void DrawEnds(const FlatRandomPair* const pairs[3], bool reuse, float ends[2][3]);
  math::Vector3 DrawOffset();
  math::Vector3 DrawDirection(const math::Vector3& offset, const math::Vector3& motion);
  FlatPoint DrawTarget();
  void PlaceShift(const Particle& particle, const Birth& birth, Drawn& drawn);
  float Draw01();
  // Whether the tree may draw another particle in this step.
  bool Room() const;

  FlatViewContext* m_context;
  RefPtr<CFlatData> m_data;
  RefPtr<CFlatEmitterData> m_emitter;
  std::vector<CFlatSpriteView*> m_particles;
  int32_t m_lastFrame = -1;
  std::vector<int32_t> m_counts;
  std::vector<uint32_t> m_numbers;    // by emission frame: the number of its first particle
  int32_t m_countsFor[2] = {-1, -1};  // total and frames the counts were made for
  IFlatGraphicLayer* m_owner = nullptr;
  std::deque<KeyChain> m_history;   // oldest first; each owner's key first, the player's last
  KeyChain m_current;               // mode 0: the chain at the last record
  KeyChain m_spare;                 // mode 0: the keys of the last dropped entry
  KeyChain m_chain;                 // the chain being recorded; empty between records
  math::CMRand m_random;            // the draws past an emission frame's kept births
  math::CMRand* m_draws = nullptr;  // the generator of the birth being drawn
  /* Each drawn frame rebuilds every living particle from the same draws as in the frame before,
   * and seeding and drawing cost far more than reading what they gave. So the draws of each
   * emission frame are kept in a slot by its index, each particle's as a Birth, with the generator
   * standing after them; they are used while the seed and the motion are those they were drawn
   * with. */
  static constexpr size_t kEmissionSlots = 32;
  std::vector<EmissionSlot> m_slots;  // made at the first draw
  CFlatPathCache m_paths;             // targeted particles' paths, reused from frame to frame
  FlatPoint m_runPaths[CFlatPathCache::kRun][3];  // a run's, as the table takes them
  // The particle picture of this update.
  std::string m_picture;
  int32_t m_interval = 0, m_mode = 3;
  math::Matrix4 m_flipPivot;  // the particles' pivot
  struct {
    CFlatKeyDataGraphicMatrix matrix;
    int64_t at = -1;  // the history entry, -1 for none
    float fall = 0;
    bool valid = false;
  } m_base;  // the last base made in this drawn frame
};

}  // namespace partsengine
