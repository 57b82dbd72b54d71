// The built-in library names, their dispatchers, and the loader's binder.
#include "app/hll_binder.h"

#include <array>
#include <string_view>

#include "app/libraries/dispatchers.h"
#include "app/load_dll.h"

namespace hllbinder {

namespace {

constexpr std::array<std::string_view, 37> kBuiltInNames = {
    "MainSystem",
    "SurfaceFactory",
    "Math",
    "QuinthModelEngine",
    "FileOperation",
    "Graph",
    "DecodeCG",
    "DecodeOGG",
    "EncodeCG",
    "TuvoInputEngine",
    "DrawPluginManager",
    "ViewTransition",
    "VSFile",
    "SystemService",
    "PassRegister",
    "CommonSystemData",
    "InputString",
    "OutputLog",
    "MsgSkip",
    "NembSoundEngine",
    "LornevatLogViewer",
    "ZPKLoader",
    "VartiselADVEngine",
    "DecodeQMB",
    "TarvolinSpriteEngine",
    "PartsEngine",
    "ZPKFactory",
    "MainEXFile",
    "InstallInfo",
    "FileDialog",
    "MurlEngine",
    "HTTPDownloader",
    "Clipboard",
    "Halm3VM",
    "TextFile",
    "CGManager",
    "ADVEngine",
};

struct DispatcherEntry {
  std::string_view name;
  halm3vm::HLLDispatcher dispatcher;
};

// In the order the names are compared. Libraries whose engines come later have no dispatcher
// yet: a program may declare them, and a call into one stops the script.
constexpr DispatcherEntry kDispatchers[] = {
    {"Math", math::MathDispatch},
    {"QuinthModelEngine", nullptr},
    {"FileOperation", nullptr},
    {"TuvoInputEngine", nullptr},
    {"DrawPluginManager", nullptr},
    {"VartiselADVEngine", nullptr},
    {"VSFile", vsfile::VSFileDispatch},
    {"SystemService", nullptr},
    {"PassRegister", passregister::PassRegisterDispatch},
    {"CommonSystemData", commonsystemdata::CommonSystemDataDispatch},
    {"InputString", nullptr},
    {"OutputLog", nullptr},
    {"MsgSkip", msgskip::MsgSkipDispatch},
    {"NembSoundEngine", nullptr},
    {"LornevatLogViewer", nullptr},
    {"TarvolinSpriteEngine", nullptr},
    {"PartsEngine", nullptr},
    {"ZPKFactory", zpkfactory::ZPKFactoryDispatch},
    {"MainEXFile", mainex::MainEXFileDispatch},
    {"InstallInfo", nullptr},
    {"FileDialog", nullptr},
    {"MurlEngine", nullptr},
    {"HTTPDownloader", nullptr},
    {"Clipboard", nullptr},
    {"Halm3VM", nullptr},
    {"TextFile", nullptr},
    {"CGManager", nullptr},
    {"ADVEngine", nullptr},
};
static_assert(std::size(kDispatchers) == 28);

}  // namespace

bool CHLLBinder::IsBuiltInLibrary() const {
  for (std::string_view name : kBuiltInNames)
    if (name == m_name) return true;
  return false;
}

halm3vm::HLLDispatcher CHLLBinder::GetDispatcher() const {
  for (const DispatcherEntry& entry : kDispatchers)
    if (entry.name == m_name) return entry.dispatcher;
  return nullptr;
}

bool CLibraryBinder::IsBuiltInLibrary(const std::string& name) {
  return CHLLBinder(name).IsBuiltInLibrary();
}

halm3vm::HLLDispatcher CLibraryBinder::GetDispatcher(const std::string& name) {
  return CHLLBinder(name).GetDispatcher();
}

void* CLibraryBinder::FindModule(const std::string& name) {
  return m_modules ? m_modules->FindModule(name) : nullptr;
}

void* CLibraryBinder::FindProcedure(void* module, const std::string& name) {
  return m_modules ? m_modules->FindProcedure(module, name) : nullptr;
}

}  // namespace hllbinder
