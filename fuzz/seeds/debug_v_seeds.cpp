// Seeds of the debug_v target: variable-group files from the writer, with groups, repeated
// names, two-byte paths and the harness's global names, and damaged ones.
#include <climits>
#include <vector>

#include "seeds/seed_folder.h"
#include "support/debugv_writer.h"

namespace omrfuzz {

bool WriteDebugVSeeds(const std::filesystem::path& root) {
  using omrtest::DebugVFile;
  SeedFolder seeds(root, "debug_v");
  DebugVFile full;
  // The name "a" comes twice with different paths. In the fourth path 0x95 and the backslash after
  // it form one character in code page 932, so only the next backslash is a separator. The literal
  // before "ab" is split because a hex escape would otherwise take a and b as further digits.
  full.entries = {{"a", "\\sys\\a.qev"},
                  {"b", "b.qev"},
                  {"abc", "\\ui\\abc.qev"},
                  {"xab", "\\\x95\\\\x.qev"},
                  {"a", "\\ui\\a2.qev"},
                  {"\x82\xA0"
                   "ab",
                   "\\System\\s.qev"},
                  {"g0", "\\\\root.qev"},
                  {"unknown", "\\x\x81"}};
  seeds.Add("full", omrtest::WriteDebugV(full));
  DebugVFile empty;
  seeds.Add("empty", omrtest::WriteDebugV(empty));
  DebugVFile beyond = full;
  // The file still holds the eight entries of full; only the stated count is INT_MAX.
  beyond.count = INT_MAX;
  seeds.Add("count_beyond", omrtest::WriteDebugV(beyond));
  DebugVFile cut = full;
  // The length is measured on the uncut file, so the cut stays five bytes before the end when
  // entries are added or changed.
  cut.cutTo = omrtest::WriteDebugV(full).size() - 5;
  seeds.Add("cut", omrtest::WriteDebugV(cut));
  DebugVFile tag = full;
  tag.tag = "QDG2";
  seeds.Add("tag", omrtest::WriteDebugV(tag));
  DebugVFile version = full;
  version.version = 2;
  seeds.Add("version", omrtest::WriteDebugV(version));
  DebugVFile shortHeader = empty;
  // With no entries in the file, 11 bytes can end only inside the header.
  shortHeader.cutTo = 11;
  seeds.Add("short", omrtest::WriteDebugV(shortHeader));
  return !seeds.Failed();
}

}  // namespace omrfuzz
