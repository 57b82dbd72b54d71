// Read-only registry keys over the settings store that stands in for the Windows registry: one
// INI file, "$XDG_CONFIG_HOME/omrelrun/registry.ini" (or "~/.config/omrelrun/registry.ini"),
//
//   [HKEY_CURRENT_USER\Software\Maker\Title]   one section per key: root and sub-key path
//   Folder=C:\Games\Title                      a string value, UTF-8 in the file
//   Count=dword:00000064                       a 32-bit value, eight hexadecimal digits
//
// Key paths and value names compare without case. Nothing here writes the file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace win32only {

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers };

class CRegistry {
 public:
  virtual ~CRegistry() = default;

  // Opens the key (closing one held); false when the store has no such key.
  bool Open(RegistryRoot root, std::string_view subKey);
  void Close() { m_key.reset(); }
  bool IsOpen() const { return m_key.has_value(); }
  // A value's 32 bits: "dword:" values, and the first four bytes of a string value (the value's
  // type is not checked). False without an open key or such a value.
  bool ReadDword(std::string_view name, uint32_t* value);
  // A value's text (system code page) up to its first NUL; false without an open key or such a
  // value, and for texts of 2,048 bytes or more, which the value buffer cannot hold.
  bool ReadString(std::string_view name, std::string* text);

  // The store's file; the folder comes from the environment.
  static std::string StorePath();

 private:
  using Values = std::map<std::string, std::string>;  // lower-case name → raw UTF-8 text
  std::optional<Values> m_key;
};

}  // namespace win32only
