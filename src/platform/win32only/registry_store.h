// The text of the settings store that stands in for the registry, read and edited in memory:
//
//   [HKEY_CURRENT_USER\Software\Maker\Title]   one section per key: root and sub-key path
//   Folder=C:\Games\Title                      plain form: the text after "=" as it stands
//   Count=dword:00000064                       a 32-bit value, eight hexadecimal digits
//   "a=b"="  two\nlines "                      quoted form, for what the plain form cannot hold
//
// Plain lines read exactly as hand-written files always have, backslashes included. A line
// whose name begins with a double quote is in the quoted form: inside the quotes "\\", "\"",
// "\r" and "\n" stand for a backslash, a quote, CR and LF; any other backslash is kept as it is.
// Its value is quoted too unless it is a "dword:" value. The writer uses the plain form
// whenever it reads back unchanged.
//
// Lines end in LF, CR LF or CR alone. Only the first section of a key counts; within it the
// last line of a name wins. Key paths and names compare without ASCII case. All text is UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32only {

struct RegistryValue {
  std::string text;     // the value as written, decoded
  bool quoted = false;  // a quoted-form string: never read as a "dword:" number
  bool operator==(const RegistryValue&) const = default;
};
using RegistryValues = std::map<std::string, RegistryValue>;  // lower-case name → value

// The number of a "dword:" value with eight hexadecimal digits; nullopt for any other value.
std::optional<uint32_t> RegistryDword(const RegistryValue& value);

// A key path in lower case with single backslashes and none at either end.
std::string NormalRegistryPath(std::string_view path);
// Whether a key path can be a section header: no "]", CR, LF or NUL.
bool IsWritableRegistryPath(std::string_view path);

// The values of the first section whose path matches; nullopt when there is none.
std::optional<RegistryValues> FindRegistryKey(std::string_view store, std::string_view keyPath);
// The normalised paths of the store's sections, each once, in order.
std::vector<std::string> ListRegistryKeys(std::string_view store);

// The line that sets the value ("name=text", no line break).
std::string RegistryValueLine(std::string_view name, const RegistryValue& value);
// The store with the key's section made when missing (appended, headed by the path as given)
// and, when `line` is not empty, that line replacing every line of its name in the section (at
// the last one's place) or added after the section's last line. Every other line is kept byte
// for byte; the lines it writes end as the store's first line does (CR LF, LF or CR). The path
// must be writable.
std::string EditRegistryStore(std::string_view store, std::string_view keyPath,
                              std::string_view line);

}  // namespace win32only
