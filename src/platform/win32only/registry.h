// Registry keys over the settings store that stands in for the Windows registry: one INI file,
// "$XDG_CONFIG_HOME/omrelrun/registry.ini" (or "~/.config/omrelrun/registry.ini"), whose form
// registry_store.h describes. Keys of HKEY_LOCAL_MACHINE missing there are also looked for in
// "omrelrun/registry.ini" under each folder of $XDG_CONFIG_DIRS (or "/etc/xdg"), which are only
// read. Key paths and value names compare without case. Every write goes to the user's file and
// rewrites it whole and atomically, keeping its other lines as they are; when that file is a
// link, the file the link leads to is rewritten (beside itself) and the link stays. A file is UTF-8
// (with or without a byte-order mark) or, as a registry export writes it, UTF-16 of either byte
// order beginning with its byte-order mark; a write keeps the form it was read in. A store that
// cannot be read (too big, no plain file, not text of those forms) is said once on standard error
// and in the log with the reason, and holds no key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32only/registry_store.h"

namespace win32only {

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers };

class CRegistry {
 public:
  virtual ~CRegistry() = default;

  // Opens the key (closing one held); false when no store has such a key.
  bool Open(RegistryRoot root, std::string_view subKey);
  // Opens the key, making it in the store first when it is missing. False when the path cannot
  // name a section ("]" or a line break in it) or the store cannot be read or written.
  bool Create(RegistryRoot root, std::string_view subKey);
  void Close() { m_key.reset(); }
  bool IsOpen() const { return m_key.has_value(); }
  // A value's 32 bits: "dword:" values, and the first four bytes of a string value (the value's
  // type is not checked). False without an open key or such a value.
  bool ReadDword(std::string_view name, uint32_t* value);
  // A value's text (system code page) up to its first NUL; false without an open key or such a
  // value, and for texts of 2,048 bytes or more, which the value buffer cannot hold.
  bool ReadString(std::string_view name, std::string* text);
  // Set a value of the open key (names and texts in the system code page; a text ends at its
  // first NUL). False without an open key, or when the store cannot be read, would outgrow what
  // a read accepts, or cannot be written; the file is then left as it was.
  bool WriteDword(std::string_view name, uint32_t value);
  bool WriteString(std::string_view name, std::string_view text);

  // The user's store; the folder comes from the environment.
  static std::string StorePath();
  // The machine's stores, read for keys of the local machine, in the order they are searched.
  static std::vector<std::string> MachineStorePaths();

 private:
  bool WriteValue(std::string_view name, const RegistryValue& value);

  std::optional<RegistryValues> m_key;
  std::string m_path;  // the open key's path as given, UTF-8, root first
};

}  // namespace win32only
