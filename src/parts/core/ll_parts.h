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
  // Views of types 0..10 and sprites of types 11..22 come from the functions registered when
  // the engine is made; core code knows neither folder.
  using ViewMaker =
      std::function<CGUIView*(int32_t type, CLLPartsFactory*, CGUIComponentList*, CGUIComponent*)>;
  using SpriteMaker = std::function<CSprite*(int32_t type, CLLPartsFactory*)>;

  void RegisterViewMaker(ViewMaker maker) { m_viewMaker = std::move(maker); }
  void RegisterSpriteMaker(SpriteMaker maker) { m_spriteMaker = std::move(maker); }
  CGUIView* MakeView(int32_t type, CGUIComponentList* list, CGUIComponent* component);
  CSprite* MakeSprite(int32_t type);

  CSoundManager* m_soundManager = nullptr;
  CFlatEngine* m_flatEngine = nullptr;
  CConstructionSurfaceMaker* m_surfaceMaker = nullptr;

 private:
  ViewMaker m_viewMaker;
  SpriteMaker m_spriteMaker;
};

class CLLParts {
 public:
  explicit CLLParts(CLLPartsFactory* factory);
  ~CLLParts();

  // Replaces the state's sprite by a new one of that type unless it already has that type.
  void SetSpriteType(int32_t type, int32_t state);
  CSprite* GetSprite(int32_t state) const;
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  bool WriteText(const std::string& prefix, std::string& text) const;
  bool ReadEX(IEXReader* reader, const std::string& prefix);

 private:
  CLLPartsFactory* m_factory;
  std::array<CSprite*, 4> m_sprites = {};
};

}  // namespace partsengine
