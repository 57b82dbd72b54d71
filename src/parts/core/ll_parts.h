// CLLParts: the low-level object of the plain parts view, four state slots each holding one
// sprite of types 11..22; CLLPartsFactory: the engine objects handed to every view and the
// creation functions of views and state sprites that the sprite and GUI folders register.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "parts/sprites/sprite.h"
#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

class CConstructionSurfaceMaker;
class CFlatEngine;
class CGUIComponent;
class CGUIComponentList;
class CGUIView;
class CSound;
class CSoundManager;
class ISound;

class CLLPartsFactory {
 public:
  // Views of types 0..9 and sprites of types 11..22 come from the functions registered when
  // the engine is made; core code knows neither folder. A view maker answers null for a type it
  // does not make; the plain parts view (10) is the core's own.
  using ViewMaker =
      std::function<CGUIView*(int32_t type, CLLPartsFactory*, CGUIComponentList*, CGUIComponent*)>;
  using SpriteMaker = std::function<CSprite*(int32_t type, CLLPartsFactory*)>;
  // Whether a CG of that name exists (the CG manager's question).
  using CGQuery = std::function<bool(const std::string& name)>;

  void RegisterViewMaker(ViewMaker maker) { m_viewMaker = std::move(maker); }
  void RegisterSpriteMaker(SpriteMaker maker) { m_spriteMaker = std::move(maker); }
  void RegisterCGQuery(CGQuery query) { m_cgQuery = std::move(query); }
  // A view of the type with reference count 1; a control type nobody makes gets the plain parts
  // view, so a component is never left without a view.
  CGUIView* MakeView(int32_t type, CGUIComponentList* list, CGUIComponent* component);
  // Null when no sprite of the type can be made.
  CSprite* MakeSprite(int32_t type);
  // The registered query, else the bound sprite engine; false without either.
  bool ExistsCG(const std::string& name) const;

  CSoundManager* m_soundManager = nullptr;
  CFlatEngine* m_flatEngine = nullptr;
  CConstructionSurfaceMaker* m_surfaceMaker = nullptr;

 private:
  ViewMaker m_viewMaker;
  SpriteMaker m_spriteMaker;
  CGQuery m_cgQuery;
};

/* The low-level object of a plain part. Invariants:
 * - four state slots 0..3; slot 0 is stored and saved but never shown, updated, given z values,
 *   dumped or read from EX;
 * - m_types[i] is the kind of slot i's sprite (11..22), kept even when no sprite of that kind can
 *   be made here (the slot's sprite is then null), so the kind survives a save;
 * - the changed flag is set by every replacement of a sprite and every change of the shown state
 *   (by the view), and cleared only by the view once a frame;
 * - the on-cursor and key-down sound objects exist exactly when their state's name is not empty
 *   and the factory has a sound manager. */
class CLLParts {
 public:
  static constexpr int32_t kStateCount = 4;
  static constexpr int32_t kCGSprite = 11;
  static constexpr int32_t kTextSprite = 13;
  static constexpr int32_t kHitAreaSprite = 17;
  static constexpr int32_t kHGaugeSprite = 14;
  static constexpr int32_t kVGaugeSprite = 15;
  static constexpr int32_t kNumeralSprite = 16;
  static constexpr int32_t kConstructionSprite = 18;
  static constexpr int32_t kFlatSprite = 20;
  static constexpr int32_t kLoopCGSprite = 12;
  static constexpr int32_t kCGHitAreaSprite = 19;
  static constexpr int32_t k3DLayerSprite = 21;
  static constexpr int32_t kMovieSprite = 22;

  // Every state starts as a CG sprite; state 1, clip flag and changed flag set.
  explicit CLLParts(CLLPartsFactory* factory);
  ~CLLParts();
  CLLParts(const CLLParts&) = delete;
  CLLParts& operator=(const CLLParts&) = delete;

  /* ===== slots ===== */
  // Nothing for a state outside 0..3 or when the slot's kind already is the type asked for.
  // Otherwise a new sprite replaces the old one and the changed flag is set: of that kind for
  // 12..22, a CG sprite for any other number (so 0 or 23 replaces even a CG sprite).
  void SetSpriteType(int32_t type, int32_t state);
  // 0 for a state outside 0..3.
  int32_t GetSpriteType(int32_t state) const;
  // Null for a state outside 0..3 or a kind that could not be made.
  CSprite* GetSprite(int32_t state) const;
  // The state's sprite turned into that type first when needed.
  CSprite* GetSpriteOfType(int32_t type, int32_t state);
  /* The slot as the kind Kind (a sprite kind with its number as Kind::kType), turned into that
   * kind first when it holds another; null for a state outside 0..3, or when the slot holds no
   * Kind (none could be made, or the registered maker made something else). */
  template <typename Kind>
  Kind* GetSpriteAs(int32_t state) {
    return dynamic_cast<Kind*>(GetSpriteOfType(Kind::kType, state));
  }
  static bool IsValidState(int32_t state) { return state >= 0 && state < kStateCount; }

  /* ===== shown state and flags ===== */
  // With the clip flag: the state when its sprite has a surface, else 2 for a state 3 whose
  // slot 2 has one, else 1. Without it, the state unchanged.
  int32_t GetShownState(int32_t state) const;
  int32_t GetState() const { return m_state; }
  void SetState(int32_t state) { m_state = state; }
  bool IsChanged() const { return m_changed; }
  void SetChanged() {
    m_changed = m_zStale = true;
    NoteFrameStateWrite();
  }
  void ClearChanged() {
    if (m_changed) m_changed = false;  // an idle part stays unwritten
  }
  bool IsClipAllowed() const { return m_clipAllowed; }
  void SetClipAllowed(bool allowed) { m_clipAllowed = allowed; }

  /* ===== sounds ===== */
  // Stores the name; for states 2 and 3 the sound object is made again (none for an empty name).
  void SetSoundName(const std::string& name, int32_t state);
  void PrepareSound(const std::string& name, int32_t state);
  // Empty for a state outside 0..3.
  std::string GetSoundName(int32_t state) const;
  // The on-cursor (2) or key-down (3) sound object; null otherwise.
  ISound* GetSound(int32_t state) const;
  // Plays the state's sound when its name is set and its object exists.
  bool PlaySound(int32_t state);
  // Whether any of states 1..3 has a name.
  bool HasSoundName() const { return m_hasSoundName; }

  /* ===== per frame ===== */
  // Shows the shown slot, pushes the draw state where something changed, clears the sprites'
  // changed flags. An alpha clipper's slot 1 follows the part even while hidden.
  void Update(bool messageWindowShown, bool isAlphaClipper, CGUIComponent& component);
  void ApplyDrawState(int32_t state, CGUIComponent& component);
  // The clipper's slot-1 surface number (-1 for none) goes to the sprites of slots 1..3.
  void SetAlphaClipper(const CLLParts* clipper);
  // The part's transform as the slot's sprite takes it (no scale or turn for a kind that cannot).
  static SpriteTransform MakeTransform(const CSprite& sprite, CGUIComponent& component);

  /* ===== draw order ===== */
  // Slots 1..3 take z values from the counter in turn, each as many as its sprite uses.
  void AssignZ(int32_t& counter);
  // Whether the next AssignZ gives its sprites numbers again even from the same first number.
  bool IsZStale() const { return m_zStale; }
  // The first number and the count of numbers last given.
  int32_t GetZStart() const { return m_zStart; }
  int32_t GetZSpan() const { return m_zSpan; }
  /* Counts the writes that may set the changed or stale mark or give new draw numbers, of any
   * object, and every view a part gains or loses: while the count stands, what was read of a part
   * right after its own update still holds at the end of the tree's update. Clearing the changed
   * mark is not counted. */
  static uint64_t GetFrameStateWrites() { return s_frameStateWrites; }
  static void NoteFrameStateWrite() { ++s_frameStateWrites; }

  /* ===== queries ===== */
  bool HitTest(int32_t x, int32_t y, int32_t state, CGUIComponent& component, bool pixelTest);
  // 0 for a state outside 0..3; the part's absolute position when the slot shows nothing.
  float GetScreenX(int32_t state, CGUIComponent& component) const;
  float GetScreenY(int32_t state, CGUIComponent& component) const;

  /* ===== persistence ===== */
  // The clip flag, then the four states' sprite types, each with its sprite's record. A failed
  // read keeps what was read so far and leaves the changed flag as it was.
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  // Lines "prefix text\r\n": the clip flag, then states 1..3 each with its kind and its sprite's
  // dump.
  bool WriteText(const std::string& prefix, std::string& text) const;
  // Keys "prefix.クリップ許可" and "prefix.<state name>.パーツタイプ" with each sprite's own keys.
  bool ReadEX(IEXReader* reader, const std::string& prefix);

 private:
  static void WriteTextLine(const std::string& prefix, std::string_view line, std::string& text);
  void ReplaceSprite(int32_t kind, int32_t state);
  void ReleaseSound(int32_t state);
  bool KeepsZ() const;

  static inline uint64_t s_frameStateWrites = 0;

  // What every frame reads comes first, the names last: an idle part's frame then stays on the
  // object's first lines.
  std::array<CSprite*, kStateCount> m_sprites = {};
  bool m_changed = true;
  // Whether a state 1..3 has a sound name: a frame whose model names none passes no name then.
  bool m_hasSoundName = false;
  int32_t m_state = 1;
  // Whether an empty on-cursor or key-down look falls back to the normal one; kept in the record.
  bool m_clipAllowed = true;
  // The clipper number last passed to the sprites; none passed yet at first.
  static constexpr int32_t kClipperUnknown = -2;
  int32_t m_alphaClipperNumber = kClipperUnknown;
  /* The z values last given, reused while nothing could have moved them: they started at
   * m_zStart and spanned m_zSpan numbers. m_zStale is set with every changed mark, every sprite
   * change seen in a frame and every push of the drawing state (a push may give a sprite new
   * handles); it is cleared only when values are given, so it outlives the frame's marks. */
  bool m_zStale = true;
  int32_t m_zStart = 0;
  int32_t m_zSpan = 0;
  std::array<int32_t, kStateCount> m_types = {kCGSprite, kCGSprite, kCGSprite, kCGSprite};
  CLLPartsFactory* m_factory;
  CSound* m_onCursorSound = nullptr;
  CSound* m_keyDownSound = nullptr;
  std::array<std::string, kStateCount> m_soundNames;
};

}  // namespace partsengine
