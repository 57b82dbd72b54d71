// CDebugCGLoader: the development folders' scan, duplicate report and loading with the alpha
// companion of the "sp" folder.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "graphics/cg_manager.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/find_file.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace cgmanager {

namespace {

std::string KeyOf(const std::string& name) { return PathToLower(PathRemoveExtension(name)); }

// A name that could lead the companion path out of the "sp" folder: a separator or "..". The
// second byte of a two-byte character may equal '\', so lead bytes take their trail with them.
bool MayLeaveFolder(const std::string& name) {
  if (name.find("..") != std::string::npos) return true;
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsLeadByte(name[i])) {
      ++i;
      continue;
    }
    if (name[i] == '\\' || name[i] == '/') return true;
  }
  return false;
}

// The folder's host path with every link resolved; empty when it cannot be found.
std::string RealFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path real =
      std::filesystem::canonical(platform::ResolvePath(folder), error);
  return error ? std::string() : real.string();
}

ISurface* DecodeFile(const std::string& path, IDecodeCG* decoder) {
  IMemory* bytes = filesystem::LoadFileToMemory(path);
  if (!bytes) return nullptr;
  ISurface* surface = nullptr;
  const int size = bytes->GetSize();
  if (size > 0) surface = decoder->Decode(static_cast<const uint8_t*>(bytes->GetPtr()), size);
  bytes->Release();
  return surface;
}

// Colour from the CG, alpha from byte 3 of the companion's pixels; null when they do not fit.
ISurface* CombineAlpha(ISurface* cg, ISurface* companion, ISurfaceFactory* factory) {
  const int32_t width = cg->GetWidth();
  const int32_t height = cg->GetHeight();
  if (cg->GetBitsPerPixel() != 32 || companion->GetBitsPerPixel() != 32 || !cg->HasPixel() ||
      !companion->HasAlpha() || companion->GetWidth() != width ||
      companion->GetHeight() != height || !factory)
    return nullptr;
  ISurface* out = factory->CreateSurface(width, height, 32);
  if (!out) return nullptr;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* colour = cg->GetPixelAddress(0, y);
    const uint8_t* alpha = companion->GetPixelAddress(0, y);
    uint8_t* target = out->GetPixelAddress(0, y);
    for (int32_t x = 0; x < width; ++x) {
      target[4 * x] = colour[4 * x];
      target[4 * x + 1] = colour[4 * x + 1];
      target[4 * x + 2] = colour[4 * x + 2];
      target[4 * x + 3] = alpha[4 * x + 3];
    }
  }
  return out;
}

}  // namespace

bool CDebugCGLoader::Init(bool enabled, const std::string& folder) {
  m_files.clear();
  m_enabled = enabled;
  std::vector<std::string> open;
  if (enabled) Scan(folder, open);
  return true;
}

void CDebugCGLoader::Scan(const std::string& folder, std::vector<std::string>& open) {
  const std::string real = RealFolder(folder);
  if (!real.empty()) {
    if (std::find(open.begin(), open.end(), real) != open.end()) return;
    open.push_back(real);
  }
  std::vector<std::string> names;
  filesystem::ListFiles(folder, names);
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(PathToLower(folder + "\\" + name));
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) Register(path);
  filesystem::ListFolders(folder, names);
  paths.clear();
  for (const std::string& name : names) paths.push_back(PathToLower(folder + "\\" + name));
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) Scan(path, open);
  if (!real.empty()) open.pop_back();
}

void CDebugCGLoader::Register(const std::string& path) {
  // The files of an "sp" folder are the alpha companions of CGs, not CGs.
  if (PathGetFileName(PathGetParentFolder(path)) == "sp") return;
  const std::string key = PathRemoveExtension(PathGetFileName(path));
  if (m_files.emplace(key, path).second) return;
  DebugPrint(platform::Sys("デバッグＣＧフォルダ内で重複が発生しています【%s】\n"), key.c_str());
}

bool CDebugCGLoader::IsExist(const std::string& name) const {
  return m_enabled && m_files.count(KeyOf(name)) != 0;
}

ISurface* CDebugCGLoader::Load(const std::string& name, IDecodeCG* decoder,
                               ISurfaceFactory* factory) const {
  if (!m_enabled || !decoder) return nullptr;
  auto it = m_files.find(KeyOf(name));
  if (it == m_files.end()) return nullptr;
  ISurface* cg = DecodeFile(it->second, decoder);
  if (!cg) return nullptr;
  if (MayLeaveFolder(name)) return cg;
  const std::string companionPath = PathGetFolder(it->second) + "sp\\" + PathToLower(name + ".bmp");
  if (!filesystem::FileExists(companionPath)) return cg;
  ISurface* companion = DecodeFile(companionPath, decoder);
  ISurface* combined = companion ? CombineAlpha(cg, companion, factory) : nullptr;
  if (companion) companion->Release();
  cg->Release();
  return combined;
}

}  // namespace cgmanager
