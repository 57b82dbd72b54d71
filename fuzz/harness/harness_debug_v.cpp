// The variable-group file harness: the input is a ".DebugV" file, read from memory, then written
// to the scratch folder and read by a variable document over a stand-in VM whose globals the
// file may or may not list. The groups, the shown list under every group flag and a filter taken
// from the input must keep their rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/codepage.h"
#include "support/fake_vm_debug.h"
#include "support/library_fakes.h"
#include "tools/debugger/debugv_file.h"
#include "tools/debugger/var_document.h"
#include "vm/vm_interface.h"

namespace omrfuzz {

namespace {

using dpvariable::CVarDocument;
using dpvariable::VarGroups;
using omrtest::FakeVMDebug;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "debug_v: %s\n", what);
  std::abort();
}

void CheckGroups(const VarGroups& groups, size_t size) {
  if (groups.names.size() < 2 || groups.names[0] != "System" ||
      groups.names[1] != platform::Sys("ルート"))
    Broken("the first two groups are not System and the root");
  for (const auto& [name, group] : groups.groupOfName)
    if (group < 0 || size_t(group) >= groups.names.size()) Broken("a group outside the list");
  // Every entry takes at least 18 bytes after the 12-byte header, and every new group one entry.
  const size_t maxEntries = (size - dpvariable::kDebugVHeaderSize) / 18;
  if (groups.groupOfName.size() > maxEntries || groups.names.size() - 2 > maxEntries)
    Broken("more entries than the file holds");
}

// Every shown global is listed by the file in a shown group; without a filter they come in
// index order.
void CheckShown(FakeVMDebug& vm, CVarDocument& doc, const VarGroups& groups, bool filtered) {
  int32_t previous = -1;
  for (int32_t global : doc.m_shownList) {
    if (global < 0 || global >= vm.GetNumofGlobal()) Broken("a shown global outside the VM");
    const char* name = vm.GetGlobalName(global);
    auto found = groups.groupOfName.find(name ? name : "");
    if (found == groups.groupOfName.end()) Broken("a global the file does not list is shown");
    if (!doc.IsVarGroupShown(found->second)) Broken("a global of a hidden group is shown");
    if (!filtered && global <= previous) Broken("the shown list is out of order");
    previous = global;
  }
}

}  // namespace

int RunDebugV(const uint8_t* data, size_t size) {
  VarGroups groups;
  const bool read = dpvariable::ReadDebugVFile(data, size, groups);
  if (read) CheckGroups(groups, size);

  omrtest::FakeVMDebug vm;
  for (const char* name : {"a", "b", "abc", "xab",
                           "\x82\xA0"
                           "ab",
                           "System", "", "g0", "g1"})
    vm.AddGlobal(omrtest::DebugVar(name, 10));
  vm.AddGlobal(omrtest::SecondCell(10));
  vm.AddGlobalPage(std::vector<int32_t>(size_t(vm.GetNumofGlobal()), 0));
  omrtest::FakeSystem system;
  system.Answer(kGuidVM, static_cast<IVM*>(&vm));

  if (!WriteScratchFile("code.DebugV", data, size)) return 0;
  CVarDocument doc;
  if (!doc.Attach()) Broken("the document does not attach");
  const bool rebuilt = doc.Rebuild(ScratchPath("code.DebugV"));
  RemoveScratchFile("code.DebugV");
  if (rebuilt != read) Broken("the document and the reader disagree");
  if (!rebuilt) return 0;
  if (doc.GetVarGroupCount() != int32_t(groups.names.size())) Broken("the group count differs");
  CheckShown(vm, doc, groups, false);

  // The filter: the first listed name, cut to a few bytes, or a fixed text.
  std::string filter = groups.groupOfName.empty() ? "ab" : groups.groupOfName.begin()->first;
  filter.resize(std::min<size_t>(filter.size(), 3));
  for (int32_t group = -1; group <= doc.GetVarGroupCount(); ++group) {
    (void)doc.GetVarGroupName(group);
    doc.SetVarGroupShown(group, false);
    doc.SetFilter(filter.c_str());
    CheckShown(vm, doc, groups, !filter.empty());
    doc.SetFilter("");
    CheckShown(vm, doc, groups, false);
  }
  return 0;
}

}  // namespace omrfuzz
