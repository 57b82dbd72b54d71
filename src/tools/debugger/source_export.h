// Writing the debug information's source texts into a folder the user picks.
#pragma once

#include <string>
#include <string_view>

class IDebugFile;

namespace platform {
class Window;
}

namespace dpanalysis {

/* Every source with a stored text becomes the file folder\name, its text without the closing zero
 * byte. The names come from the debug-information file, so each must stay below the folder: both
 * separators count, and a name that is absolute, has a drive or UNC prefix, an empty, "." or ".."
 * element, or meets a symbolic link below the folder fails. Folders are made only below the
 * folder. The first failure ends the export; files written before it stay. */
bool WriteSourcesBelow(IDebugFile* debugFile, std::string_view folder);

// Asks for the folder in a dialog of the owner (a cancel is a failure), then writes the sources.
bool ExportSources(IDebugFile* debugFile, platform::Window* owner);

}  // namespace dpanalysis
