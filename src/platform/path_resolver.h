// The one resolver from game paths (system code page, backslashes, names without case) to host
// paths (UTF-8, slashes, names as they are on disk). Every file open goes through it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Turns a game path into a host path: each backslash (double-byte aware) or slash separates
// components; each component is converted to UTF-8 and matched against the disk without regard
// to ASCII case (an exact match wins; among several others the smallest name). From the first
// component that matches nothing on, the components are kept as given, so a write creates the
// exact name given. "." and ".." are kept as they are. An empty path gives an empty path.
std::string ResolvePath(std::string_view gamePath);

// A host name or path (UTF-8) as runtime text: the system code page with backslashes
// ("/home/a/game" gives "\home\a\game"), which ResolvePath turns back.
std::string HostToGamePath(std::string_view hostPath);

// A game path as a message names it for the person at the host: resolved (slashes, names as on
// disk) and in the system code page, so that a box shows "/games/a/code.DebugA", not
// "\games\a\code.DebugA".
std::string HostPathText(std::string_view gamePath);

// Whether a name taken from game data stays inside the folder it is joined to: false for an
// absolute name (a leading separator or a drive) and for a ".." component (double-byte aware).
bool StaysInsideFolder(std::string_view name);

// Whether a name taken from game data may be appended to a folder as it is: not empty, no NUL,
// no leading separator, no drive, and no "." or ".." component (double-byte aware). Stricter
// than StaysInsideFolder: the name must name something below the folder.
bool IsPlainRelativeName(std::string_view name);

}  // namespace platform
