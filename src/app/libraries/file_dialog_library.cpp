// The FileDialog library: the open and save dialogs with filters from two script arrays.
#include "app/libraries/libraries.h"
#include "iface/component_registry.h"
#include "iface/library_slots.h"
#include "iface/main_window.h"
#include "platform/file_dialog.h"
#include "platform/text_util.h"

namespace filedialog {

namespace {

using T = hll::Type;

// The sizes the dialog record keeps, terminators included: longer texts are refused rather than
// cut, so a dialog never proposes a name the script did not give.
constexpr size_t kFileBuffer = 512;
constexpr size_t kFolderBuffer = 260;
constexpr size_t kFilterBuffer = 1024;

bool ShowDialog(platform::FileDialogKind kind, intptr_t* a) {
  IMainSystem* system = GetMainSystem();
  auto* window = Lookup<IMainWindow>(system);
  if (!window) return false;
  IString* file = hll::String(a, 0);
  std::string name = hll::Text(a, 0);
  std::string folder = PathRemoveSeparator(hll::Text(a, 2));
  if (name.size() >= kFileBuffer || folder.size() >= kFolderBuffer) return false;
  IVMArray* descriptions = hll::Array(a, 3);
  IVMArray* patterns = hll::Array(a, 4);
  if (!descriptions || !patterns || descriptions->GetNumof() != patterns->GetNumof()) return false;
  platform::FileDialogRequest request;
  request.kind = kind;
  request.title = hll::Text(a, 1);
  size_t filterBytes = 1;  // the closing NUL
  for (int i = 0; i < descriptions->GetNumof(); ++i) {
    IString* description = descriptions->GetString(i);
    IString* pattern = patterns->GetString(i);
    if (!description || !pattern) return false;
    platform::FileDialogFilter filter{description->Get() ? description->Get() : "",
                                      pattern->Get() ? pattern->Get() : ""};
    filterBytes += filter.description.size() + 1 + filter.patterns.size() + 1;
    if (filterBytes > kFilterBuffer) return false;
    request.filters.push_back(std::move(filter));
  }
  // The browser takes one proposed path: a bare file name opens in the given folder.
  if (!folder.empty() && !name.empty() && PathGetFolder(name).empty())
    name = PathAddSeparator(folder) + name;
  request.name = name;
  if (!platform::ShowFileDialog(&request)) return false;
  if (file) file->Set(request.name.c_str());
  return true;
}

constexpr hll::Parameters kDialogParameters{T::kString, T::kString, T::kString, T::kArrayString,
                                            T::kArrayString};

constexpr hll::Function kFunctions[] = {
    {"OpenFileDialog", T::kBool, kDialogParameters,
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, ShowDialog(platform::FileDialogKind::kOpen, a));
       return true;
     }},
    {"SaveFileDialog", T::kBool, kDialogParameters,
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, ShowDialog(platform::FileDialogKind::kSave, a));
       return true;
     }},
};
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"FileDialog", kFunctions};

}  // namespace

const hll::LibraryTable& FileDialogLibrary() { return kLibrary; }

}  // namespace filedialog
