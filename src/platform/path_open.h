// Handing a web address or a game file to the system's opener (the desktop's browser or file
// handler), without waiting for it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// What the opener gets for a text (system code page), in UTF-8: a text that starts with a URL
// scheme ("http:", "mailto:"...; two characters at least, so a drive letter is none) unchanged;
// anything else is a game path, taken relative to the game folder (a game path) unless
// absolute, resolved on disk and written as a "file://" URL with its bytes percent-encoded.
std::string MakeOpenTarget(std::string_view text, std::string_view gameFolder);

// Starts the program with the target as its one argument (never through a shell) and returns
// at once; a worker thread reaps the program when it ends. Answers the child's process id, or 0
// when it could not be started or the target is empty, starts with "-" (it would be read as
// an option) or holds a control byte.
pid_t StartDetached(const char* program, const std::string& target);

// Opens the text with the system's handler ("xdg-open"), from the game folder. Headless runs
// start nothing and write "Open: <target>" to standard error instead. A text that starts with "-"
// or holds a control byte is neither opened nor written.
void OpenWithSystem(std::string_view text, std::string_view gameFolder);

}  // namespace platform
