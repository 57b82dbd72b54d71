// The resource manager: names, reads, the cached getters of models, motions and pictures, and
// the uncached light parameters and particle effects.
#include "engine3d/core/resource_manager.h"

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/particles/particle_effect.h"
#include "platform/codepage.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"
#include "platform/within_memory.h"

namespace murlengine {

namespace {

// Finds, reads and caches the 3-D resources. A cached getter takes its manager lock, asks its
// cache and, on a miss, reads the bytes from a loose file or the archive, parses or decodes them
// and enters the result. Light parameters and particle effects take the same read path without a
// cache. A name found nowhere is no read error, so the getters test for missing bytes as well as
// for a false answer. Init sets up both sources and therefore comes before the getters.
constexpr char kArchiveName[] = "Data\\3DData.qzr";

// ReadArchiveEntry returns this answer as its own failure, so reporting and failing are one step
// there.
bool ReportReadFailure(const std::string& name) {
  return ReportError(platform::Sys("VQRデータ【 %s 】の取得に失敗しました"), name.c_str());
}

}  // namespace

CResourceManager::CResourceManager(ISurfaceFactory* factory, IGraph* graph, IDecodeCG2* decoder,
                                   IDebugMode* debugMode)
    : m_factory(factory), m_graph(graph), m_decoder(decoder), m_debugMode(debugMode) {
  if (m_factory) m_factory->AddRef();
}

CResourceManager::~CResourceManager() {
  // The cached objects go first, while the archive, decoder and factory they were made with still
  // exist.
  ClearCaches();
  m_archive.Close();
  if (m_decoder) m_decoder->Release();
  if (m_factory) m_factory->Release();
  m_decoder = nullptr;
  m_factory = nullptr;
  m_gameTextures.reset();
}

/* ===== set-up ===== */

bool CResourceManager::Init(const std::string& baseFolder, const std::string& looseFolder) {
  // Whatever the caches hold came from the earlier folders, and a later getter would answer it
  // under the same name.
  ClearCaches();
  m_archive.Close();
  // Read once per Init: a later change of the debug mode has no effect until Init runs again. A
  // null debugMode allows no loose files.
  m_looseAllowed = m_debugMode && m_debugMode->IsDebugMode();
  m_looseFolder = PathAddSeparator(looseFolder);
  const std::string archive = PathAddSeparator(baseFolder) + kArchiveName;
  if (filesystem::FileExists(archive)) return m_archive.Open(archive);
  return true;
}

// Each manager lock is left before the next one is taken, so no two of them are held together and
// the lock order cannot be broken here.
void CResourceManager::ClearCaches() {
  {
    thread::CCriticalLock lock(m_pictureLock);
    m_pictureCache.Clear();
  }
  {
    thread::CCriticalLock lock(m_motionLock);
    m_motionCache.Clear();
  }
  {
    thread::CCriticalLock lock(m_polyLock);
    m_polyCache.Clear();
  }
  thread::CCriticalLock lock(m_soundLock);
  // The map's reference may be the last one: a pointer from GetSoundData without a reference of
  // its own is invalid after this.
  for (auto& [path, sound] : m_sounds) sound->Release();
  m_sounds.clear();
}

void CResourceManager::SetGameTextureManager(std::unique_ptr<CGameTextureManager> textures) {
  m_gameTextures = std::move(textures);
}

/* ===== names ===== */

std::string CResourceManager::MakePolyPath(const std::string& name) {
  // The last element is used twice, as folder and as file: "chara\hero" gives
  // "chara\hero\hero.pol".
  return PathAddSeparator(name) + PathGetFileName(name) + ".pol";
}

std::string CResourceManager::MakeOprPath(const std::string& name) {
  return PathAddSeparator(name) + PathGetFileName(name) + ".opr";
}

std::string CResourceManager::MakeMotionPath(const std::string& folder, const std::string& motion) {
  return PathAddSeparator(folder) + motion + ".mot";
}

std::string CResourceManager::MakeMotionPropertyPath(const std::string& folder,
                                                     const std::string& motion) {
  return PathAddSeparator(folder) + motion + ".mpr";
}

std::string CResourceManager::MakeEffectPath(const std::string& name) {
  return PathAddSeparator(name) + PathGetFileName(name) + ".3de";
}

std::string CResourceManager::ResolveLink(const std::string& name) {
  return m_archive.HasLink(name) ? m_archive.GetLink(name) : name;
}

/* ===== reads ===== */

bool CResourceManager::LooseFileExists(const std::string& name) {
  // A name from game data that leaves the 3-D folder names no loose file.
  if (!m_looseAllowed || name.empty() || !platform::StaysInsideFolder(name)) return false;
  // Init gave m_looseFolder its closing separator, so the name can simply be appended.
  return filesystem::FileExists(m_looseFolder + name);
}

bool CResourceManager::Exists(const std::string& name) {
  return LooseFileExists(name) || m_archive.Exists(name);
}

bool CResourceManager::MotionExists(const std::string& folder, const std::string& motion) {
  return Exists(MakeMotionPath(folder, motion));
}

// The folder check is repeated because this can be called without LooseFileExists. Whether loose
// files are allowed is not asked here.
bool CResourceManager::ReadLooseFile(const std::string& name, std::vector<uint8_t>& out) {
  if (!platform::StaysInsideFolder(name)) return false;
  return filesystem::LoadFileToVector(m_looseFolder + name, out);
}

IMemory* CResourceManager::ReadLooseFileMemory(const std::string& name) {
  if (!platform::StaysInsideFolder(name)) return nullptr;
  return filesystem::LoadFileToMemory(m_looseFolder + name);
}

bool CResourceManager::ReadResource(const std::string& name, CResourceData& out) {
  // A loose file that exists decides the result: when its read fails, the archive is not tried in
  // its place.
  if (LooseFileExists(name)) return ReadLooseFile(name, out.Bytes());
  IMemory* memory = nullptr;
  if (!ReadArchiveEntry(name, memory)) return false;
  // The buffer is still null when the archive has no such entry. A fresh CResourceData then
  // answers size 0 and null data.
  out.SetMemory(memory);
  return true;
}

// Since out is written only when bytes were found, a caller sets it to null first and tests it
// after a true answer.
bool CResourceManager::ReadResourceMemory(const std::string& name, IMemory*& out) {
  if (LooseFileExists(name)) {
    IMemory* memory = ReadLooseFileMemory(name);
    if (!memory) return false;
    out = memory;
    return true;
  }
  return ReadArchiveEntry(name, out);
}

bool CResourceManager::ReadArchiveEntry(const std::string& name, IMemory*& out) {
  // A missing entry answers true so that optional files, such as the .opr and .mpr properties, do
  // not fail the load of their model or motion.
  if (!m_archive.Exists(name)) return true;
  IMemory* memory = m_archive.Read(name);
  if (!memory) return ReportReadFailure(name);
  out = memory;
  return true;
}

/* ===== models and motions =====

   Here and in the uncached getters below, a file that needs more memory than is left fails its
   read as a damaged one does (the caller reports it by name); releasing the object frees what
   the read had made. */

CPolyData* CResourceManager::GetPolyData(const std::string& name, bool mergeMeshes) {
  thread::CCriticalLock lock(m_polyLock);
  // The key is the name alone; mergeMeshes takes part only in the load that fills the cache.
  if (CPolyData* cached = m_polyCache.Find(name)) return cached;
  const std::string polPath = MakePolyPath(name);
  CResourceData model;
  // The model file is required, so no bytes means failure. The properties below are optional:
  // without them Load gets null data and size 0.
  if (!ReadResource(polPath, model) || model.GetSize() == 0) return nullptr;
  CResourceData properties;
  if (!ReadResource(MakeOprPath(name), properties)) return nullptr;
  CPolyData* data = GetObjectMakers().m_polyData(name, m_gameTextures.get(), &m_polyCache);
  if (!data) return nullptr;
  // Add runs only after a successful Load, so a half-read model never enters the cache. On success
  // the count is the caller's reference plus the cache's.
  if (platform::WithinMemory([&] {
        return data->Load(model.GetData(), model.GetSize(), properties.GetData(),
                          properties.GetSize(), polPath, m_factory, m_graph, mergeMeshes);
      }) &&
      m_polyCache.Add(name, data))
    return data;
  data->Release();
  return nullptr;
}

CMotionData* CResourceManager::GetMotionData(const std::string& folder, const std::string& motion) {
  thread::CCriticalLock lock(m_motionLock);
  // Joined with a slash, unlike the file paths: folder "chara\hero" and motion "walk" give the key
  // "chara\hero/walk", while the file is "chara\hero\walk.mot".
  const std::string key = folder + "/" + motion;
  if (CMotionData* cached = m_motionCache.Find(key)) return cached;
  CResourceData bytes;
  if (!ReadResource(MakeMotionPath(folder, motion), bytes) || bytes.GetSize() == 0) return nullptr;
  CResourceData properties;
  if (!ReadResource(MakeMotionPropertyPath(folder, motion), properties)) return nullptr;
  CMotionData* data = GetObjectMakers().m_motionData(key, &m_motionCache);
  if (!data) return nullptr;
  if (platform::WithinMemory([&] {
        return data->Load(bytes.GetData(), bytes.GetSize(), properties.GetData(),
                          properties.GetSize());
      }) &&
      m_motionCache.Add(key, data))
    return data;
  // Reached when Load fails or the key is refused. The cache has taken no reference then, so the
  // maker's is the one to give back.
  data->Release();
  return nullptr;
}

/* ===== uncached resources ===== */

CLightParamList* CResourceManager::GetLightParams(const std::string& name) {
  CResourceData bytes;
  if (!ReadResource(name, bytes) || bytes.GetSize() == 0) return nullptr;
  auto* params = new CLightParamList;
  fileimage::CFileImageAnalyser in(bytes.GetData(), bytes.GetSize());
  if (platform::WithinMemory([&] { return params->Read(in); })) return params;
  // No cache holds the list, so this gives back its creation reference after a failed read.
  params->Release();
  return nullptr;
}

CParticleEffect* CResourceManager::GetParticleEffect(const std::string& name) {
  const std::string path = MakeEffectPath(name);
  IMemory* text = nullptr;
  if (!ReadResourceMemory(path, text) || !text) return nullptr;
  // From here each early return gives the text buffer back through held.
  RefPtr<IMemory> held = RefPtr<IMemory>::Adopt(text);
  if (text->GetSize() <= 0) return nullptr;
  // The effect is saved back to its loose file; a name that leaves the 3-D folder gets none.
  const std::string filePath = platform::StaysInsideFolder(path) ? m_looseFolder + path : "";
  CParticleEffect* effect = GetObjectMakers().m_particleEffect(name, filePath);
  if (!effect) return nullptr;
  // No manager lock is held here, so a load that calls back into the getters through this pointer
  // can take the locks in their usual order.
  if (!platform::WithinMemory(
          [&] { return effect->LoadText(text->GetPtr(), size_t(text->GetSize()), this); })) {
    effect->Release();
    return nullptr;
  }
  // The text has been parsed, so this method's reference goes before the sound is read.
  held = nullptr;
  // "fx\spark" has the path "fx\spark\spark.3de" and thus the sound "fx\spark\spark.wav". An
  // effect without a sound file gets null.
  effect->SetSoundData(GetSoundData(PathRemoveExtension(path) + ".wav"));
  return effect;
}

IMemory* CResourceManager::GetSoundData(const std::string& path) {
  thread::CCriticalLock lock(m_soundLock);
  auto it = m_sounds.find(path);
  // Answered without an added reference. The buffer stays valid as long as the map keeps it, which
  // is until ClearCaches; the per-frame purge does not touch sounds.
  if (it != m_sounds.end()) return it->second;
  IMemory* sound = nullptr;
  if (!ReadResourceMemory(path, sound) || !sound) return nullptr;
  // An empty file is treated like a missing one and not entered. No RefPtr guards the buffer in
  // this method, so it is released by hand.
  if (sound->GetSize() <= 0) {
    sound->Release();
    return nullptr;
  }
  m_sounds.emplace(path, sound);
  return sound;
}

ISurface* CResourceManager::CreateSurface(int32_t width, int32_t height) {
  return m_factory ? m_factory->CreatePixelSurface(width, height, 32) : nullptr;
}

/* ===== pictures =====

   getter                            key                                 composition
   GetSurface                        name                                the decoded picture
   GetSurfaceWithAlphaFile           colour "/" alpha                    CombineWithAlphaFile
   GetSurfaceAlphaFromColour         name ":A"                           MakeInvertedAlphaSurface
   GetSurfaceWithInvertedAlphaFile   colour "/" alpha ":A" CombineWithInvertedAlphaFile

   Keys use the archive's link targets, so names linked to one entry share one picture; reads
   use the names given. A loose colour picture needs a loose alpha picture; an archived one takes
   its alpha picture from the archive too. */

CResourceSurface* CResourceManager::GetSurface(const std::string& name) {
  return GetPicture(PictureKind::kPlain, name, "");
}

CResourceSurface* CResourceManager::GetSurfaceWithAlphaFile(const std::string& colour,
                                                            const std::string& alpha) {
  return GetPicture(PictureKind::kWithAlphaFile, colour, alpha);
}

CResourceSurface* CResourceManager::GetSurfaceAlphaFromColour(const std::string& name) {
  return GetPicture(PictureKind::kAlphaFromColour, name, "");
}

CResourceSurface* CResourceManager::GetSurfaceWithInvertedAlphaFile(const std::string& colour,
                                                                    const std::string& alpha) {
  return GetPicture(PictureKind::kWithInvertedAlphaFile, colour, alpha);
}

CResourceSurface* CResourceManager::GetPicture(PictureKind kind, const std::string& colour,
                                               const std::string& alpha) {
  const bool twoNames =
      kind == PictureKind::kWithAlphaFile || kind == PictureKind::kWithInvertedAlphaFile;
  // With colour "body" linked to "base" and alpha "mask", the inverted alpha file getter makes
  // "base/mask:A". The ":A" keeps it apart from the plain combination "base/mask" of the same two
  // files.
  std::string key = ResolveLink(colour);
  if (twoNames) key += "/" + ResolveLink(alpha);
  if (kind == PictureKind::kAlphaFromColour || kind == PictureKind::kWithInvertedAlphaFile)
    key += ":A";

  // Held until the picture is in the cache, so a second thread asking for the same key waits and
  // then finds it instead of decoding it again.
  thread::CCriticalLock lock(m_pictureLock);
  if (CResourceSurface* cached = m_pictureCache.Find(key)) return cached;
  const bool loose = LooseFileExists(colour);
  // Caught before any decoding. DecodePicture would also fail on the missing file, but without a
  // message naming the alpha picture.
  if (twoNames && loose && !LooseFileExists(alpha)) {
    ReportError(platform::Sys("アルファマップファイル【 %s 】が存在しませんでした"), alpha.c_str());
    return nullptr;
  }
  // Only the inverted-alpha-file getter from the archive reports its decoding and composing.
  const bool report = kind == PictureKind::kWithInvertedAlphaFile && !loose;
  bool decodeFailed = false;
  RefPtr<ISurface> colourPicture =
      RefPtr<ISurface>::Adopt(DecodePicture(colour, loose, decodeFailed));
  if (!colourPicture) {
    // decodeFailed tells a picture the decoder refused from one without bytes. A missing entry
    // stays silent here, and a failed archive read has already been reported by ReadArchiveEntry.
    if (report && decodeFailed)
      ReportError(platform::Sys("【 %s 】\nＣＧの展開に失敗しました"), colour.c_str());
    return nullptr;
  }
  RefPtr<ISurface> alphaPicture;
  if (twoNames) {
    alphaPicture = RefPtr<ISurface>::Adopt(DecodePicture(alpha, loose, decodeFailed));
    if (!alphaPicture) {
      if (report && decodeFailed)
        ReportError(platform::Sys("【 %s 】\nＣＧの展開に失敗しました"), alpha.c_str());
      return nullptr;
    }
  }
  // Compose answers a reference of its own for every kind, so adopting it does not disturb the one
  // held by colourPicture.
  RefPtr<ISurface> picture =
      RefPtr<ISurface>::Adopt(Compose(kind, colourPicture.get(), alphaPicture.get()));
  if (!picture) {
    if (report)
      ReportError(platform::Sys("【 %s 】\n【 %s 】\nサーフェス統合に失敗しました"), colour.c_str(),
                  alpha.c_str());
    return nullptr;
  }
  // The surface takes its own reference on the picture, which outlives the RefPtr. It gets the
  // same key as Add below, because its last outside Release registers that name and Purge looks
  // the entry up by it.
  auto* surface = new CResourceSurface(picture.get(), key, &m_pictureCache);
  if (m_pictureCache.Add(key, surface)) return surface;
  surface->Release();
  return nullptr;
}

ISurface* CResourceManager::DecodePicture(const std::string& name, bool loose, bool& decodeFailed) {
  // Reset on every call, since GetPicture passes the same flag for the colour and the alpha
  // picture.
  decodeFailed = false;
  IMemory* bytes = nullptr;
  if (loose) {
    bytes = ReadLooseFileMemory(name);
  } else if (!ReadArchiveEntry(name, bytes)) {
    return nullptr;
  }
  if (!bytes) return nullptr;
  RefPtr<IMemory> held = RefPtr<IMemory>::Adopt(bytes);
  // Empty data or a manager without a decoder answers null with decodeFailed still false, so
  // GetPicture does not report it as a decoding error.
  if (bytes->GetSize() <= 0 || !m_decoder) return nullptr;
  ISurface* picture =
      m_decoder->Decode(static_cast<const uint8_t*>(bytes->GetPtr()), bytes->GetSize());
  decodeFailed = picture == nullptr;
  return picture;
}

ISurface* CResourceManager::Compose(PictureKind kind, ISurface* colour, ISurface* alpha) {
  switch (kind) {
    case PictureKind::kPlain:
      // The plain picture is the decoded one itself. The caller releases both its colour picture
      // and this result, so the one surface needs two references.
      colour->AddRef();
      return colour;
    case PictureKind::kWithAlphaFile:
      return CombineWithAlphaFile(colour, alpha);
    case PictureKind::kAlphaFromColour:
      return MakeInvertedAlphaSurface(colour);
    case PictureKind::kWithInvertedAlphaFile:
      return CombineWithInvertedAlphaFile(colour, alpha);
  }
  // Only a value outside the enum gets here; GetPicture treats the null as a failed composition.
  return nullptr;
}

}  // namespace murlengine
