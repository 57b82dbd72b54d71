// Code modules (plug-ins, the patch module): shared objects opened by a path we build, never by
// a search of the system's library path or of the current folder; and system libraries opened
// when first needed.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host file name of a module entry: a ".dll" extension (any case) becomes ".so", a name
// without an extension gets ".so", any other name is kept.
std::string HostModuleName(std::string_view entry);

// True when a game path has a ".." component (either separator): such a name could leave the
// folder it is meant to stay in.
bool HasParentComponent(std::string_view path);
// True for a game path that names a place by itself: a leading separator or a drive letter.
bool IsAbsoluteGamePath(std::string_view path);

// Opens the module at folder + "\" + entry (the entry's name mapped by HostModuleName), with
// every symbol resolved now and none shared with later modules. The folder must be absolute;
// the entry must be relative and have no ".." component. Null when refused or not loadable
// (the loader's reason goes to the debug output).
void* OpenModule(std::string_view folder, std::string_view entry);
// The module's own export of that name (not one of the libraries it depends on); null when
// absent.
void* GetModuleExport(void* module, const char* name);
void CloseModule(void* module);

// A library of the system by its versioned file name ("libcurl.so.4"), found where the dynamic
// linker finds the libraries the runtime is linked with; a name with a slash is refused. Null
// when absent (the loader's reason goes to the debug output).
void* OpenSystemLibrary(const char* soname);

}  // namespace platform
