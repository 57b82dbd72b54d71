// The built-in library names and the loader's binder.
#include "app/hll_binder.h"

#include <array>
#include <string_view>

#include "app/component_manager.h"
#include "app/load_dll.h"

namespace hllbinder {

namespace {

// Decides which script libraries count as built in and answers the loader's lookups. A name
// qualifies through this fixed table or through a component that serves it. Library tables come
// from the components alone, so a name found just here has a null table; module and procedure
// lookups go to the CLoadDLL object.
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

}  // namespace

bool CHLLBinder::IsBuiltInLibrary() const {
  // Were the array's count larger than its list, the spare entries would be empty and match an
  // empty name.
  for (std::string_view name : kBuiltInNames)
    if (name == m_name) return true;
  return false;
}

// A library a component serves is built in too, so that an engine joins with its descriptor
// alone.
bool CLibraryBinder::IsBuiltInLibrary(const std::string& name) {
  return CHLLBinder(name).IsBuiltInLibrary() || halm0::FindLibrary(m_components, name);
}

const hll::LibraryTable* CLibraryBinder::GetLibrary(const std::string& name) {
  return halm0::FindLibrary(m_components, name);
}

void* CLibraryBinder::FindModule(const std::string& name) {
  // Without a module loader set, the lookup answers null instead of failing.
  return m_modules ? m_modules->FindModule(name) : nullptr;
}

void* CLibraryBinder::FindProcedure(void* module, const std::string& name) {
  return m_modules ? m_modules->FindProcedure(module, name) : nullptr;
}

}  // namespace hllbinder
