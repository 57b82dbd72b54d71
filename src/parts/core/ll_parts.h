// CLLParts: the low-level object of the plain parts view, four state slots each holding one
// sprite of types 11..22; CLLPartsFactory: the engine objects handed to every view and the
// creation functions of views and state sprites that the sprite and GUI folders register.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

class CConstructionSurfaceMaker;
class CFlatEngine;
class CGUIComponent;
class CGUIComponentList;
class CGUIView;
class CSoundManager;
class CSprite;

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

// The sprite types of the four states are kept here, so a state answers its type even before a
// sprite of that kind can be made.
class CLLParts {
 public:
  static constexpr int32_t kStateCount = 4;
  static constexpr int32_t kCGSprite = 11;
  static constexpr int32_t kHitAreaSprite = 17;
  static constexpr int32_t kHGaugeSprite = 14;
  static constexpr int32_t kVGaugeSprite = 15;
  static constexpr int32_t kNumeralSprite = 16;

  // Every state starts as a CG sprite.
  explicit CLLParts(CLLPartsFactory* factory);
  ~CLLParts();
  CLLParts(const CLLParts&) = delete;
  CLLParts& operator=(const CLLParts&) = delete;

  // Replaces the state's sprite by a new one of that type unless it already has that type.
  // States outside 0..3 and types outside 11..22 change nothing.
  void SetSpriteType(int32_t type, int32_t state);
  // 0 for a state outside 0..3.
  int32_t GetSpriteType(int32_t state) const;
  // Null for a state outside 0..3 or a kind that could not be made.
  CSprite* GetSprite(int32_t state) const;
  // The state's sprite turned into that type first when needed.
  CSprite* GetSpriteOfType(int32_t type, int32_t state);

  // The clip flag, then the four states' sprite types, each with its sprite's record.
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  bool WriteText(const std::string& prefix, std::string& text) const;
  bool ReadEX(IEXReader* reader, const std::string& prefix);

 private:
  CLLPartsFactory* m_factory;
  std::array<int32_t, kStateCount> m_types = {kCGSprite, kCGSprite, kCGSprite, kCGSprite};
  std::array<CSprite*, kStateCount> m_sprites = {};
  // Whether an empty on-cursor or key-down look falls back to the normal one; kept in the record.
  bool m_clipAllowed = true;
};

}  // namespace partsengine
