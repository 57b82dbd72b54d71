// The creation and start-up steps of components whose engines are not built yet (graphics,
// sound, parts, ADV, 3-D, development tools, and the script libraries still to come). Each step
// replaces a placeholder global the way the real step replaces its component, so that the
// component order, the run's lifetime and the lookups behave as they will; the engine starts
// answer true without doing anything.
#pragma once

#include "iface/debug.h"
#include "iface/main_system.h"

namespace neighbour {

enum class Component {
  kSurfaceFactory,
  kGraph,
  kDecodeCG,
  kSystemService,
  kQuinthModelEngine,
  kDrawPluginManager,
  kInputString,
  kTuvoInputEngine,
  kCGManager,
  kTeskEngine,
  kNembSoundEngine,
  kMurlLibrary,  // the 3-D library
  kPartsEngine,
  kVartiselADVEngine,
  kLornevatLogViewer,
  kHTTPDownloader,
  kClipboard,
  kADVEngine,
  kCount,
};

// The five development tools, in registration order.
enum class DebugTool { kAnalysis, kVariable, kLogViewer, kParts, kSound, kCount };

// Replaces the component's placeholder with a new one; true.
bool Create(Component component);
bool Exists(Component component);
// Releases the placeholder when it exists.
void Destroy(Component component);

// Replaces the tool's plug-in object (count 1) with a new one; true.
bool CreateTool(DebugTool tool);
// Makes the given object (whose reference the global takes over) the tool's plug-in object.
void ReplaceTool(DebugTool tool, IDorvyDebugPlugin* plugin);
// The tool's plug-in object, no reference added; null when not created.
IDorvyDebugPlugin* GetTool(DebugTool tool);
// Releases the component's reference to the tool.
void DestroyTool(DebugTool tool);
// The supplier handed to the 3-D library by InitLibrary (no reference), null before.
IComponentSupplier* GetMurlLibrarySupplier();

}  // namespace neighbour

// Creation steps called by the component manager.
bool CreateSurfaceFactory();
bool CreateGraph();
bool CreateDecodeCG();
bool CreateCGManager();
bool CreateTeskEngine();
bool CreateNembSoundEngine();
bool CreateQuinthModelEngine();
bool InitLibrary(IComponentSupplier* supplier);
bool CreatePartsEngine();
bool CreateVartiselADVEngine();
bool CreateADVEngine();
bool CreateLornevatLogViewer(void* instance);
bool CreateDPAnalysis(void* instance);
bool CreateDPVariable(void* instance);
bool CreateDPLogViewer(void* instance);
bool CreateDPParts(void* instance);
bool CreateDPSound(void* instance);

// Engine starts called after the program is loaded. Their engines do not exist yet: each
// answers true without work.
bool InitNembSoundEngine();
bool InitCGManager();
bool InitTeskEngine();
bool InitPartsEngine();
