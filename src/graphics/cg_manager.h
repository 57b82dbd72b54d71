// The CG manager: CG names to decoded surfaces through a memory cache, two development folders
// (debug mode only) and the CG archive, composing DCF difference pictures over their base. One
// global object, made by the component step and started once the program is loaded.
//
// This folder also holds the CPU surfaces and their factory, the software pixel operations (IGraph,
// graph.h), the picture decoders (QNT, bitmap, PNG, TGA) and the QNT encoder, the shader archive
// reader, and the graph engine over the GPU (graph_engine/). The CGManager script library
// (cg_manager_library.cpp) serves this object.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/zpk_interface.h"
#include "graphics/cg_cache.h"
#include "iface/component.h"
#include "iface/decode_cg.h"
#include "iface/lookup.h"
#include "iface/main_system.h"
#include "iface/surface.h"

namespace cgmanager {

// The archive set the CG archive is loaded into.
inline constexpr int32_t kCGArchiveSet = 2;
// The cache's byte budget.
inline constexpr uint64_t kCacheLimit = 16777216;
// The most bytes the pictures of one DCF chain hold at once while their bases load.
inline constexpr uint64_t kDcfChainBudget = uint64_t(512) << 20;

// Loose CG files of a development folder, by lower-case file name without extension.
class CDebugCGLoader {
 public:
  // Empties the map and, when enabled, scans the folder; always true.
  bool Init(bool enabled, const std::string& folder);
  bool IsEnabled() const { return m_enabled; }
  bool IsExist(const std::string& name) const;
  // The decoded file with one reference for the caller; with an alpha companion
  // "<file's folder>\sp\<name>.bmp" a new surface takes colour from the CG and alpha from the
  // companion. A name holding '\', '/' or ".." gets no companion. Null for an unknown name or a
  // file that cannot be read or decoded.
  ISurface* Load(const std::string& name, IDecodeCG* decoder, ISurfaceFactory* factory) const;

 private:
  // open: the real host paths of the folders being scanned, so that a folder link back up the
  // tree is not followed round and round.
  void Scan(const std::string& folder, std::vector<std::string>& open);
  void Register(const std::string& path);

  bool m_enabled = false;
  std::map<std::string, std::string> m_files;  // key -> lower-case full path
};

class CCGManager : public IInterface {
 public:
  // The supplier answers the image decoder and the surface factory; kept with a reference.
  explicit CCGManager(IComponentSupplier* supplier = nullptr) : m_supplier(supplier) {
    if (m_supplier) m_supplier->AddRef();
  }
  CCGManager(const CCGManager&) = delete;
  CCGManager& operator=(const CCGManager&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;

  // Start-up: takes the decoder, factory and archive factory, loads the CG archive (a refused
  // one shows its box and start-up goes on) and scans the development folders in debug mode.
  // False when a needed service is missing.
  bool Init(IMainSystem* system);
  // The CG with a reference for the caller: cache, first development folder, archive, last
  // development folder; null when nowhere.
  ISurface* LoadCG(const std::string& name);
  // Asks the development folders and the archive, not the cache.
  bool ExistsCG(const std::string& name);

  IDecodeCG* GetDecoder() const { return m_decoder; }
  // Tests lower the bytes the pictures of one DCF chain may hold at once.
  void SetDcfChainBudget(uint64_t bytes) { m_dcfChainBudget = bytes; }
  CCGCache* GetCache() const { return m_cache; }

 protected:
  ~CCGManager() override {
    ReleaseAll();
    if (m_supplier) m_supplier->Release();
  }

 private:
  void ReleaseAll();
  IZPKFile* ArchiveSet() const;
  ISurface* LoadFromArchive(const std::string& name);
  ISurface* LoadBaseHolding(const std::string& name, uint64_t heldBytes);

  int m_refCount = 1;
  IComponentSupplier* m_supplier;  // one reference
  uint64_t m_cacheLimit = kCacheLimit;
  bool m_debug = false;
  IZPKFactory* m_archives = nullptr;  // one reference each
  IDecodeCG* m_decoder = nullptr;
  ISurfaceFactory* m_factory = nullptr;
  CCGCache* m_cache = nullptr;
  CDebugCGLoader m_first;
  CDebugCGLoader m_last;
  // Archive keys of the DCF pictures being decoded: a base chain that comes back to one of
  // them fails instead of recursing without end.
  std::set<std::string> m_decoding;
  static constexpr size_t kMaxDcfChain = 64;  // DCF pictures being decoded at once
  // Bytes the DCF pictures of the chain being decoded hold while their bases load.
  uint64_t m_dcfChainBytes = 0;
  uint64_t m_dcfChainBudget = kDcfChainBudget;
};

// The global manager: a new one replaces the previous (always true); the supplier is kept for
// the start-up.
bool CreateCGManager(IComponentSupplier* supplier = nullptr);
void DeleteCGManager();
// The start-up step of the global manager; false without one or when a service is missing.
bool InitCGManager();
// No reference is added; null before creation.
CCGManager* GetCGManager();

// A whole file from disk through the global manager's decoder: no cache, no archive. Null
// without a decoder or for a file that cannot be read, is empty or does not decode.
ISurface* LoadImageFile(const std::string& path);
// Loads through the global manager (the CG enters the cache) and writes the five values, the
// flags as 0 or 1; false (outputs untouched) when the CG is not found.
bool GetCGInfo(const std::string& name, int32_t* width, int32_t* height, int32_t* bitsPerPixel,
               int32_t* hasPixel, int32_t* hasAlpha);

// The component: creation, the start step with its failure box and the CGManager library.
const ComponentDescriptor& CGManagerComponent();
const hll::LibraryTable& CGManagerLibrary();

}  // namespace cgmanager

// The manager is its component's: it may go before the asker.
template <>
struct LookupRow<cgmanager::CCGManager> : BorrowedGlobalRow<cgmanager::GetCGManager> {};
