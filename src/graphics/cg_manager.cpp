// CCGManager: start-up, the lookup order, existence, the global object and the two helpers
// over it.
#include "graphics/cg_manager.h"

#include <cstring>

#include "data/zpk_file.h"
#include "graphics/dcf_decoder.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/halm0_ini.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace cgmanager {

namespace {

// Turns CG names into decoded surfaces and owns the global manager that does so. Init has to
// succeed first, since it obtains the services and builds the cache without which LoadCG returns
// null. A DCF picture makes loading recursive: its decoder calls back through LoadBaseHolding into
// LoadCG for the base, while m_decoding and m_dcfChainBytes, shared along the chain, bound its
// depth and memory.
template <typename T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

int CCGManager::Release() {
  const int count = --m_refCount;
  if (count <= 0) delete this;
  return count;
}

void CCGManager::ReleaseAll() {
  ReleaseAndClear(m_cache);
  ReleaseAndClear(m_decoder);
  ReleaseAndClear(m_factory);
  ReleaseAndClear(m_archives);
}

bool CCGManager::Init(IMainSystem* system) {
  // Lets Init run again: the services, archives and cache of an earlier start are dropped before
  // new ones are taken.
  ReleaseAll();
  if (!system || !m_supplier) return false;
  // The IDecodeCG2 decoder is preferred, with IDecodeCG as the fallback. Detach leaves the
  // reference with the member, and ReleaseAll gives it back.
  m_decoder = Lookup<IDecodeCG2>(m_supplier).Detach();
  if (!m_decoder) m_decoder = Lookup<IDecodeCG>(m_supplier).Detach();
  m_factory = Lookup<ISurfaceFactory>(m_supplier).Detach();
  auto* ini = Lookup<IHalm0Ini>(system);
  m_archives = RefPtr<IZPKFactory>::Share(Lookup<IZPKFactory>(system).get()).Detach();
  // What was obtained so far stays held until the next Init or the destructor. The cache is still
  // null here, so LoadCG answers null.
  if (!m_decoder || !m_factory || !ini || !m_archives) return false;

  auto* debugMode = Lookup<IDebugMode>(system);
  m_debug = debugMode && debugMode->IsDebugMode();

  const std::string base = PathRemoveSeparator(filesystem::GetProcessBaseFolder());
  // The extension goes before the suffix is added: a code name "Demo.x" gives "DemoCG.zpk".
  const std::string archive =
      PathRemoveExtension(ini->GetCodeName() ? ini->GetCodeName() : "") + "CG.zpk";
  // A missing archive is passed over silently; only one that exists but does not load shows the
  // box.
  if (m_archives->IsExist(archive.c_str()) && !m_archives->Load(kCGArchiveSet, archive.c_str())) {
    std::string text = platform::Sys("CGZPKファイル【 %s 】の読み込みに失敗しました");
    text.replace(text.find("%s"), 2, base + "\\" + archive);
    // The finished text is passed as an argument, so a percent sign in the path is not read as a
    // format.
    ErrorBox("%s", text.c_str());
  }

  m_cache = new CCGCache(m_cacheLimit);
  // Called even outside debug mode, because Init with false empties and disables the loader.
  m_first.Init(m_debug, base + "\\DebugData\\01_First\\CG");
  m_last.Init(m_debug, base + "\\DebugData\\02_Last\\CG");
  m_decoding.clear();
  return true;
}

IZPKFile* CCGManager::ArchiveSet() const {
  return m_archives ? m_archives->GetFile(kCGArchiveSet) : nullptr;
}

ISurface* CCGManager::LoadFromArchive(const std::string& name) {
  IZPKFile* set = ArchiveSet();
  if (!set || !set->IsExist(name.c_str())) return nullptr;
  IMemory* bytes = set->Get(name.c_str());
  if (!bytes) return nullptr;
  const auto* data = static_cast<const uint8_t*>(bytes->GetPtr());
  const size_t size = size_t(bytes->GetSize());
  ISurface* surface = nullptr;
  if (size >= 4 && std::memcmp(data, "dcf ", 4) == 0) {
    // The key marks this picture as in progress. If A needs B and B needs A, the second insert of
    // A fails and the surface stays null, which ends the loop. The key is erased after decoding so
    // that the picture can be loaded again later.
    const std::string key = zpkfactory::MakeNameKey(name);
    // A chain of distinct pictures from a hostile archive must not exhaust the stack either.
    if (m_decoding.size() < kMaxDcfChain && m_decoding.insert(key).second) {
      surface = CDCFDecoder::Decode(
          data, size, m_decoder,
          [this](const std::string& base, uint64_t held) { return LoadBaseHolding(base, held); });
      m_decoding.erase(key);
    }
  } else if (size >= 4 && size <= size_t(INT32_MAX)) {
    // Any other data goes to the image decoder, whose size parameter is 32 bits wide.
    surface = m_decoder->Decode(data, int32_t(size));
  }
  bytes->Release();
  return surface;
}

// The pictures of a chain wait for their bases all at once: past the chain's budget the base is
// not loaded and the chain fails, as it does past its length cap.
ISurface* CCGManager::LoadBaseHolding(const std::string& name, uint64_t heldBytes) {
  // Compares with the room left, which avoids a sum that could overflow. With a budget of 512 and
  // 300 already held, 200 more passes (212 left) and 250 fails. The subtraction relies on the
  // budget not being lowered below the held bytes in mid-chain.
  if (heldBytes > m_dcfChainBudget - m_dcfChainBytes) return nullptr;
  m_dcfChainBytes += heldBytes;
  ISurface* base = LoadCG(name);
  // Taken back whether or not the base loaded, so the total returns to its value before the call.
  m_dcfChainBytes -= heldBytes;
  return base;
}

ISurface* CCGManager::LoadCG(const std::string& name) {
  if (!m_cache || !m_decoder) return nullptr;
  if (ISurface* cached = m_cache->Find(name)) return cached;
  ISurface* found = nullptr;
  if (m_first.IsEnabled()) found = m_first.Load(name, m_decoder, m_factory);
  if (!found) found = LoadFromArchive(name);
  if (!found && m_last.IsEnabled()) found = m_last.Load(name, m_decoder, m_factory);
  if (!found) return nullptr;
  // Add takes a reference of its own, which leaves the one from loading to the caller. When it
  // refuses the name, that reference is released here.
  if (!m_cache->Add(name, found)) {
    found->Release();
    return nullptr;
  }
  return found;
}

bool CCGManager::ExistsCG(const std::string& name) {
  // No IsEnabled test is needed: a disabled loader answers false.
  if (m_first.IsExist(name)) return true;
  IZPKFile* set = ArchiveSet();
  if (set && set->IsExist(name.c_str())) return true;
  return m_last.IsExist(name);
}

/* ===== the global manager ===== */

namespace {
CCGManager* g_manager = nullptr;
}  // namespace

bool CreateCGManager(IComponentSupplier* supplier) {
  // Drops only the global's reference; an old manager that someone else still holds lives on.
  DeleteCGManager();
  g_manager = new CCGManager(supplier);
  return true;
}

void DeleteCGManager() { ReleaseAndClear(g_manager); }

bool InitCGManager() { return g_manager && g_manager->Init(GetMainSystem()); }

CCGManager* GetCGManager() { return g_manager; }

ISurface* LoadImageFile(const std::string& path) {
  // The decoder is null until Init has obtained one, so creating the manager is not enough.
  IDecodeCG* decoder = g_manager ? g_manager->GetDecoder() : nullptr;
  if (!decoder) return nullptr;
  IMemory* bytes = filesystem::LoadFileToMemory(path);
  if (!bytes) return nullptr;
  ISurface* surface = nullptr;
  const int64_t size = bytes->GetSize();
  // The upper bound keeps the cast to int32_t from changing the size.
  if (size > 0 && size <= INT32_MAX)
    surface = decoder->Decode(static_cast<const uint8_t*>(bytes->GetPtr()), int32_t(size));
  bytes->Release();
  return surface;
}

bool GetCGInfo(const std::string& name, int32_t* width, int32_t* height, int32_t* bitsPerPixel,
               int32_t* hasPixel, int32_t* hasAlpha) {
  ISurface* surface = g_manager ? g_manager->LoadCG(name) : nullptr;
  if (!surface) return false;
  // Each output may be null and is then skipped.
  if (width) *width = surface->GetWidth();
  if (height) *height = surface->GetHeight();
  if (bitsPerPixel) *bitsPerPixel = surface->GetBitsPerPixel();
  if (hasPixel) *hasPixel = surface->HasPixel() ? 1 : 0;
  if (hasAlpha) *hasAlpha = surface->HasAlpha() ? 1 : 0;
  surface->Release();
  return true;
}

}  // namespace cgmanager
