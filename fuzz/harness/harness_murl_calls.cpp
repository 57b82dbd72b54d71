// The murl-calls harness: the input is a run of MurlEngine calls of functions 0-335 made through
// the library's table (form of library_calls.cpp) on a fresh library object, which has plug-in 0
// and an instance of each type made first (MakePluginAndInstances), over fakes (a view
// that records instead of drawing, the base folder an empty scratch folder). A number whose
// position is not built yet reads no arguments. Every present entry must answer true, and no
// view may outlive the library. The run's current folder is the scratch folder: function 11
// saves light parameters and function 167 a particle effect where its path says, so a path that
// could leave it is not called. The game runs in debug mode over loose 3-D files made afresh for
// each input: the effect "fx" of two emitters and the model "box" of one object.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_table.h"
#include "harness/harness.h"
#include "harness/library_calls.h"
#include "harness/scratch.h"
#include "iface/library_slots.h"
#include "platform/string_wrapper.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/plugin_rig.h"
#include "support/engine3d/pol_writer.h"

namespace omrfuzz {

namespace {

constexpr size_t kMaxCalls = 256;

[[noreturn]] void Failed(const char* why, int32_t number) {
  std::fprintf(stderr, "murl_calls: %s (function %d)\n", why, number);
  std::abort();
}

bool Dispatch(int32_t number, std::initializer_list<intptr_t> arguments, intptr_t* result) {
  intptr_t slots[hll::Parameters::kMax + 1] = {};
  std::copy(arguments.begin(), arguments.end(), slots);
  return murlengine::MurlEngineDispatch(number, slots, result);
}

// The instance types the library draws or loads differently, one instance each.
constexpr int32_t kInstanceTypes[] = {0, 1, 2, 3, 4, 8, 9, 10, 11};

/* Most bodies return early without a valid plug-in and instance, which random calls make too
 * rarely: every input starts with plug-in 0 made and instances 0-8 of it, one of each type in
 * kInstanceTypes in that order, the model "box" loaded into the type 1 instance and the effect
 * "fx" into the type 8 one. */
void MakePluginAndInstances() {
  intptr_t plugin = 0;
  if (!Dispatch(0, {}, &plugin) || int32_t(plugin) < 0) Failed("the plug-in was not made", 0);
  for (int32_t type : kInstanceTypes) {
    intptr_t instance = 0, done = 0;
    if (!Dispatch(8, {plugin}, &instance) || int32_t(instance) < 0 ||
        !Dispatch(14, {plugin, instance, hll::FromInt(type)}, &done))
      Failed("an instance was not made", 8);
    const char* name = type == 1 ? "box" : type == 8 ? "fx" : nullptr;
    common::CStringWrapper text(name ? name : "");
    if (name &&
        !Dispatch(10, {plugin, instance, hll::FromPointer(static_cast<IString*>(&text))}, &done))
      Failed("an instance was not loaded", 10);
  }
}

void Call(CallReader& in, CallCells& cells) {
  const int32_t number = in.Number(murlengine::murllib::kFunctionCount);
  const hll::Function* entry = murlengine::MurlEngineLibrary().At(number);
  if (!entry) return;
  intptr_t slots[hll::Parameters::kMax + 1] = {};
  ReadArguments(in, *entry, cells, slots);
  if ((number == 11 || number == 167) && !StaysInScratch(hll::Text(slots, 2))) return;
  intptr_t result = 0;
  if (!murlengine::MurlEngineDispatch(number, slots, &result))
    Failed("a present entry failed", number);
}

// The loose 3-D folder of the rig's game in debug mode.
constexpr const char* kLooseFolder = "DebugData/01_First/3D";

void WriteLoose(std::string name, const std::vector<uint8_t>& bytes) {
  for (char& c : name)
    if (c == '\\') c = '/';
  const std::string path = std::string(kLooseFolder) + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(ScratchPath(path)).parent_path());
  if (!WriteScratchFile(path, bytes.data(), bytes.size())) Failed("a loose file", -1);
}

std::vector<uint8_t> ModelBytes() {
  omrtest::PolSpec spec;
  omrtest::PolMaterial material;
  material.name = "mat";
  spec.materials = {material};
  omrtest::PolObject o;
  o.name = "body";
  o.vertices = {omrtest::PolVertex{{0, 0, 0}, {}, {}}, omrtest::PolVertex{{1, 0, 0}, {}, {}},
                omrtest::PolVertex{{0, 0, 1}, {}, {}}};
  o.coords1 = {{0, 0}};
  o.colours = {0xFFFFFFFFu};
  o.alphas = {0xFF};
  o.cornerBytes = {0};
  o.faces = {omrtest::PolFace{}};
  spec.objects = {o};
  return omrtest::MakePol(spec);
}

// Each input starts from the same loose files: whatever an earlier one saved there is gone.
void WriteLooseFiles() {
  static const std::vector<uint8_t> effect =
      omrtest::EffectText()
          .LoopStart(2)
          .Object("Object001", omrtest::FullObjectEntries())
          .Object("Object002", {"個数 = 3", "位置 = " + omrtest::PositionItem(0, 0, 0, 0)})
          .Vector();
  static const std::vector<uint8_t> model = ModelBytes();
  std::error_code error;
  std::filesystem::remove_all(ScratchPath(kLooseFolder), error);
  WriteLoose(murlengine::CResourceManager::MakeEffectPath("fx"), effect);
  WriteLoose(murlengine::CResourceManager::MakePolyPath("box"), model);
}

}  // namespace

int RunMurlCalls(const uint8_t* data, size_t size) {
  QuietBoxes boxes;
  ScratchBase current;
  ScratchBaseFolder base;
  {
    omrtest::ScopedFakeView view;
    omrtest::PluginRig rig;
    rig.m_system.m_debugMode = true;
    WriteLooseFiles();
    murlengine::InitLibrary(&rig.m_supplier);
    MakePluginAndInstances();
    {
      CallCells cells;
      CallReader in(data, size);
      for (size_t calls = 0; calls < kMaxCalls && !in.AtEnd(); ++calls) Call(in, cells);
    }
    murlengine::DeleteLibrary();
    if (view.log.alive != 0) Failed("a view outlived the library", -1);
  }
  // Reports of the worker wait for a flush; nothing is left for the next input.
  murlengine::FlushErrors();
  murlengine::SetErrorMainThread(std::thread::id{});
  return 0;
}

}  // namespace omrfuzz
