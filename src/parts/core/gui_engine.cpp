// CGUIEngine: the engine-level operations and the saved parts state.
#include "parts/core/gui_engine.h"

#include "iface/vm_access.h"
#include "parts/core/gui_component.h"
#include "parts/core/state_packing.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/3d_layer_sprite.h"
#include "parts/sprites/cg_detection_sprite.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/movie_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "parts/sprites/text_sprite.h"

namespace partsengine {

namespace {

// A slot is reached as its kind by the kind's own number, so the two numberings must agree.
static_assert(CCGSprite::kType == CLLParts::kCGSprite &&
              CLoopCGSprite::kType == CLLParts::kLoopCGSprite &&
              CTextSprite::kType == CLLParts::kTextSprite &&
              CHGaugeSprite::kType == CLLParts::kHGaugeSprite &&
              CVGaugeSprite::kType == CLLParts::kVGaugeSprite &&
              CNumeralSprite::kType == CLLParts::kNumeralSprite &&
              CRectangleDetectionSprite::kType == CLLParts::kHitAreaSprite &&
              CConstructionSprite::kType == CLLParts::kConstructionSprite &&
              CCGDetectionSprite::kType == CLLParts::kCGHitAreaSprite &&
              CFlatSprite::kType == CLLParts::kFlatSprite &&
              C3DLayerSprite::kType == CLLParts::k3DLayerSprite &&
              CMovieSprite::kType == CLLParts::kMovieSprite);

// Picture, text, 3-D layer and movie kinds draw through the bound sprite engine (without one
// they load no CG but keep their record, so saved states read the same either way); hit areas
// draw nothing.
CSprite* MakePictureSprite(int32_t type) {
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  switch (type) {
    case CLLParts::kLoopCGSprite:
      return new CLoopCGSprite(engine);
    case CLLParts::kHGaugeSprite:
      return new CHGaugeSprite(engine);
    case CLLParts::kVGaugeSprite:
      return new CVGaugeSprite(engine);
    case CLLParts::kNumeralSprite:
      return new CNumeralSprite(engine);
    case CLLParts::kCGHitAreaSprite:
      return new CCGDetectionSprite(engine);
    case CLLParts::k3DLayerSprite:
      return new C3DLayerSprite(engine);
    case CLLParts::kMovieSprite:
      return new CMovieSprite(engine);
    // A kind that neither this switch nor MakeSprite handles comes back as null.
    default:
      return nullptr;
  }
}

// Construction sprites build through the engine's one executor; FLAT sprites take the factory's
// FLAT engine and sound manager; the other kinds come with their own code.
CSprite* MakeSprite(int32_t type, CLLPartsFactory* factory) {
  if (type == CLLParts::kHitAreaSprite) return new CRectangleDetectionSprite;
  if (type == CLLParts::kCGSprite) return new CCGSprite(GetPartsSpriteEngine());
  if (type == CLLParts::kTextSprite) return new CTextSprite(GetPartsSpriteEngine());
  // Without a factory the sprite is still made, with a null surface maker; the FLAT case below
  // does the same with its two pointers.
  if (type == CLLParts::kConstructionSprite)
    return new CConstructionSprite(GetPartsSpriteEngine(),
                                   factory ? factory->m_surfaceMaker : nullptr);
  if (type == CLLParts::kFlatSprite)
    return new CFlatSprite(GetPartsSpriteEngine(), factory ? factory->m_flatEngine : nullptr,
                           factory ? factory->m_soundManager : nullptr);
  return MakePictureSprite(type);
}

// Fills the factory and returns its address, so that the constructor can do this inside the main
// scene's initializer, before CGUIScene receives the factory. MakeSprite reads the three pointers
// from the factory at each creation, so they must be set before the first construction or FLAT
// sprite is made.
CLLPartsFactory* Prepared(CLLPartsFactory& factory, CSoundManager* sounds, CFlatEngine* flat,
                          CConstructionSurfaceMaker* maker) {
  factory.RegisterSpriteMaker(MakeSprite);
  RegisterGUIViews(factory);
  factory.m_surfaceMaker = maker;
  factory.m_soundManager = sounds;
  factory.m_flatEngine = flat;
  return &factory;
}

}  // namespace

// The order of the members in the class matters here: the factory, engines and sound manager are
// declared before the scenes and so exist when their addresses are taken. The main scene is
// declared before the second, which therefore gets a factory that Prepared has already filled.
CGUIEngine::CGUIEngine()
    : m_mainScene(std::make_unique<CGUIScene>(
          &m_activityEngine, &m_soundManager,
          Prepared(m_factory, &m_soundManager, &m_flatEngine, &m_surfaceMaker))),
      m_subScene(std::make_unique<CGUIScene>(&m_activityEngine, &m_soundManager, &m_factory)) {}

// The second scene goes first, then the main scene.
CGUIEngine::~CGUIEngine() {
  // Both scenes end here, before any other member is destroyed, so the factory, sound manager and
  // engines whose addresses they were given are still alive while they go.
  m_subScene.reset();
  m_mainScene.reset();
}

void CGUIEngine::LetGo() {
  // Only the parts go, not the scene objects, so GetMainScene and GetSubScene stay usable
  // afterwards.
  m_subScene->DropAllParts();
  m_mainScene->DropAllParts();
  m_soundManager.StopAll();
}

void CGUIEngine::Frame(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  // The counter starts again at 1 each frame and is shared by both calls, so the main scene
  // numbers on from where the second scene stopped. Swapping the calls would swap the scenes'
  // places in the draw order.
  int32_t counter = 1;
  m_subScene->Update(elapsedMs, skipping, messageWindowShown, counter);
  m_mainScene->Update(elapsedMs, skipping, messageWindowShown, counter);
}

void CGUIEngine::DeleteParts(int32_t number) {
  CGUIComponentList& list = m_mainScene->GetStack().GetList();
  CGUIComponent* component = list.Find(number);
  // Only a part that exists can be refused. A number that finds no component goes on to its block,
  // and nothing happens if there is no block either.
  if (component && component->IsSystemLocked()) {
    ReportLockedPart(number);
    return;
  }
  if (CPartsList* block = list.GetBlock(number)) block->Delete(number);
}

void CGUIEngine::DeleteScriptParts(IVMArray* tags) {
  std::vector<int32_t> collected;
  // The deletion does not depend on the script's array: with null tags the parts are still deleted
  // and only the collected ints are lost.
  m_mainScene->GetStack().GetList().DeleteScriptParts(collected);
  WriteIntsToScriptArray(collected, tags);
}

void CGUIEngine::PopControllerByRoot(IVMArray* tags, int32_t rootNumber) {
  CGUIControllerStack& stack = m_mainScene->GetStack();
  std::vector<int32_t> collected;
  stack.RemoveController(collected, stack.IndexOfRoot(rootNumber));
  WriteIntsToScriptArray(collected, tags);
}

// Calls one member function on every component of the main scene, block by block. The second scene
// is not visited, so the motion operations below leave its parts alone.
void CGUIEngine::ForEachMainComponent(void (CGUIComponent::*action)()) {
  m_mainScene->GetStack().GetList().ForEachBlock([action](CPartsList& block) {
    block.ForEach([action](CGUIComponent& component) { (component.*action)(); });
  });
}

void CGUIEngine::BeginMotion() {
  // The guard keeps a second call from preparing the parts again in the middle of a motion.
  if (m_mainScene->IsMotionPlaying()) return;
  m_mainScene->BeginMotion();
  ForEachMainComponent(&CGUIComponent::PrepareMotion);
}

void CGUIEngine::EndMotion() {
  if (!m_mainScene->IsMotionPlaying()) return;
  m_mainScene->EndMotion();
  ForEachMainComponent(&CGUIComponent::ClearMotion);
}

void CGUIEngine::SkipMotion() {
  if (!m_mainScene->IsMotionPlaying()) return;
  // ClearMotion, not EndMotion: the scene still counts as playing, so a later EndMotion passes its
  // own guard and clears the parts' motion.
  m_mainScene->ClearMotion();
  ForEachMainComponent(&CGUIComponent::JumpToMotionEnd);
}

// The oldest message in the main queue, if it has an argument at the index; with two arguments, 0
// and 1 pass and 2 gives null. The message is not removed, so the script can read its arguments
// one after another.
const CGUIMessage* CGUIEngine::FirstMessage(int32_t index) {
  const CGUIMessage* message = m_mainScene->GetMessageList().GetFirst();
  if (!message || index < 0 || index >= message->GetArgCount()) return nullptr;
  return message;
}

int32_t CGUIEngine::GetMessageArgType(int32_t index) {
  const CGUIMessage* message = FirstMessage(index);
  return message ? message->GetArgType(index) : 0;
}

int32_t CGUIEngine::GetMessageArgInt(int32_t index) {
  const CGUIMessage* message = FirstMessage(index);
  return message ? message->GetArgInt(index) : 0;
}

float CGUIEngine::GetMessageArgFloat(int32_t index) {
  const CGUIMessage* message = FirstMessage(index);
  return message ? message->GetArgFloat(index) : 0.0f;
}

bool CGUIEngine::GetMessageArgBool(int32_t index) {
  const CGUIMessage* message = FirstMessage(index);
  return message && message->GetArgBool(index);
}

void CGUIEngine::RecreateSubScene() {
  // The old scene is destroyed before the new one is built; the assignment alone would have both
  // alive for a moment on the same sound manager. Pointers from GetSubSceneParts and references
  // from GetSubScene do not survive this call.
  m_subScene.reset();
  m_subScene = std::make_unique<CGUIScene>(&m_activityEngine, &m_soundManager, &m_factory);
}

CGUIComponent* CGUIEngine::GetSubSceneParts(int32_t number) {
  return m_subScene->GetStack().GetList().Find(number);
}

bool CGUIEngine::SaveScene(CGUIScene& scene, bool marked, IVMArray* out) {
  fileimage::CFileImageMaker image;
  image.WriteInt(kStateVersion);
  // The script's array is first touched by the packing below, so a scene that fails to save leaves
  // it as it was.
  if (!scene.SaveBinary(image, marked)) return false;
  return PackFileImage(image.GetImage(), out);
}

bool CGUIEngine::LoadScene(CGUIScene& scene, IVMArray* in) {
  std::vector<uint8_t> bytes;
  // A state needs at least the four bytes of its version. A failure up to here, or in reading the
  // version, leaves the scene untouched.
  if (!in || !UnpackFileImage(in, bytes) || bytes.size() < 4) return false;
  fileimage::CFileImageAnalyser image(bytes.data(), bytes.size());
  int32_t version = 0;
  // The version is handed on, not compared with kStateVersion, because readers choose the layout
  // by it, as CGUIMessageList::ReadBinary does for versions below 6.
  return image.ReadInt(version) && scene.LoadBinary(version, image);
}

bool CGUIEngine::SaveState(IVMArray* out) { return SaveScene(*m_mainScene, false, out); }

bool CGUIEngine::SaveMarkedState(IVMArray* out) { return SaveScene(*m_mainScene, true, out); }

bool CGUIEngine::LoadState(IVMArray* in) { return LoadScene(*m_mainScene, in); }

// Takes what SaveState or SaveMarkedState wrote, so a saved main scene can be looked into through
// GetSubSceneParts without disturbing the running one.
bool CGUIEngine::LoadStateIntoSubScene(IVMArray* in) { return LoadScene(*m_subScene, in); }

// The image starts with the same version int as a whole scene, but one part's record follows, so
// it belongs to LoadPartsState and not to LoadState.
bool CGUIEngine::SavePartsState(int32_t number, IVMArray* out) {
  fileimage::CFileImageMaker image;
  image.WriteInt(kStateVersion);
  if (!m_mainScene->SaveParts(number, image)) return false;
  return PackFileImage(image.GetImage(), out);
}

bool CGUIEngine::LoadPartsState(int32_t number, IVMArray* in) {
  std::vector<uint8_t> bytes;
  if (!in || !UnpackFileImage(in, bytes) || bytes.size() < 4) return false;
  fileimage::CFileImageAnalyser image(bytes.data(), bytes.size());
  int32_t version = 0;
  return image.ReadInt(version) && m_mainScene->LoadParts(number, version, image);
}

// The result is true on every path, also when nothing was written, so it does not tell whether the
// array was filled. The values {5, 9} make one dimension of size 2 with 5 at index 0 and 9 at
// index 1.
bool WriteIntsToScriptArray(const std::vector<int32_t>& values, IVMArray* array) {
  if (values.empty() || !array) return true;
  const int sizes[1] = {static_cast<int>(values.size())};
  if (!array->Alloc(sizes, 1)) return true;
  for (size_t i = 0; i < values.size(); ++i) array->SetInt(static_cast<int>(i), values[i]);
  return true;
}

}  // namespace partsengine
