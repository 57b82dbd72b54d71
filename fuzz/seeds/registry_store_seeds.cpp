// Seeds of the settings store target: stores made by the store's own writer (plain and quoted
// lines, numbers, several keys) and hand-written ones with comments, repeated keys and names,
// CR LF lines and malformed lines.
#include <string>
#include <vector>

#include "platform/win32only/registry_store.h"
#include "seeds/seed_folder.h"

namespace omrfuzz {

bool WriteRegistryStoreSeeds(const std::filesystem::path& root) {
  using win32only::EditRegistryStore;
  using win32only::RegistryValue;
  using win32only::RegistryValueLine;
  SeedFolder seeds(root, "registry_store");
  auto add = [&seeds](const std::string& name, const std::string& text) {
    seeds.Add(name, std::vector<uint8_t>(text.begin(), text.end()));
  };

  const std::string tool = "HKEY_CURRENT_USER\\Software\\Maker\\Tool\\DPAnalysis";
  const std::string viewer = "HKEY_CURRENT_USER\\Software\\Maker\\Tool\\DPVariable";
  std::string written = EditRegistryStore({}, tool, {});
  written = EditRegistryStore(written, tool, RegistryValueLine("TabWndWidth", {"dword:000000a0"}));
  written = EditRegistryStore(written, tool, RegistryValueLine("Folder", {"C:\\Games", true}));
  written = EditRegistryStore(written, viewer, RegistryValueLine("a=b]", {" two\nlines ", true}));
  written =
      EditRegistryStore(written, viewer, RegistryValueLine("\"q\"", {"dword:00000001", true}));
  written = EditRegistryStore(written, tool, RegistryValueLine("TabWndWidth", {"dword:00000258"}));
  add("written", written);
  add("hand",
      "; settings\r\n[HKEY_CURRENT_USER\\Software\\A]\r\nFolder = C:\\Games\\new\r\n"
      "Count=dword:0000012C\r\ncount=dword:zz\r\n# note\r\n[broken\r\n"
      "[hkey_current_user\\SOFTWARE\\a]\r\nlater=1\r\n\"open=1\r\n\"x\" y\r\n"
      "[HKEY_CURRENT_USER/Software//B/]\nx=\"quoted\"\n\"esc\\\\\\q\"=\"\\r\\n\\\"\"");
  add("empty_key", "[HKEY_CURRENT_USER\\Software\\Empty]");
  return !seeds.Failed();
}

}  // namespace omrfuzz
