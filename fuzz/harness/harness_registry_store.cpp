// The settings store harness: the input is a store's text. Every key read from it is written
// into a new store value by value, which must read back to the same texts and numbers; then one
// value holding every character the plain form cannot is set in the input's first key, which
// must change nothing else.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/win32only/registry_store.h"

namespace omrfuzz {

namespace {

using win32only::RegistryValue;
using win32only::RegistryValues;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "registry_store: %s\n", what);
  std::abort();
}

// What a reader can see of a value: its text and whether it reads as a number.
using Seen = std::map<std::string, std::pair<std::string, std::optional<uint32_t>>>;

Seen SeenOf(const std::optional<RegistryValues>& values) {
  if (!values) Broken("a listed key is missing");
  Seen seen;
  for (const auto& [name, value] : *values)
    seen[name] = {value.text, win32only::RegistryDword(value)};
  return seen;
}

}  // namespace

int RunRegistryStore(const uint8_t* data, size_t size) {
  using namespace win32only;
  const std::string store(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> keys;
  for (const std::string& key : ListRegistryKeys(store))
    if (IsWritableRegistryPath(key)) keys.push_back(key);

  std::string copy;
  for (const std::string& key : keys) {
    copy = EditRegistryStore(copy, key, {});
    const std::optional<RegistryValues> values = FindRegistryKey(store, key);
    if (!values) Broken("a listed key is missing");
    for (const auto& [name, value] : *values)
      copy = EditRegistryStore(copy, key, RegistryValueLine(name, value));
  }
  for (const std::string& key : keys)
    if (SeenOf(FindRegistryKey(copy, key)) != SeenOf(FindRegistryKey(store, key)))
      Broken("a rewritten key reads differently");
  if (ListRegistryKeys(copy) != keys) Broken("the rewrite has other keys");

  if (keys.empty()) return 0;
  const RegistryValue added{" \"a\"=[b]\\n\r\n; ", true};
  const std::string edited =
      EditRegistryStore(store, keys.front(), RegistryValueLine("\"x=]\r\n", added));
  for (const std::string& key : ListRegistryKeys(store)) {
    std::optional<RegistryValues> expected = FindRegistryKey(store, key);
    if (key == keys.front()) (*expected)["\"x=]\r\n"] = added;
    if (SeenOf(FindRegistryKey(edited, key)) != SeenOf(expected))
      Broken("an edit changed what it should not");
  }
  return 0;
}

}  // namespace omrfuzz
