// Handing a web address or a game file to the system's opener (the desktop's browser or file
// handler), without waiting for it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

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

// Starts argv[0] with the rest as its arguments, each handed over as one argument (host texts,
// UTF-8), never through a shell, and returns at once; a worker thread reaps the program. Answers
// the child's process id, or 0 when argv is empty or the program could not be started.
pid_t StartDetached(const std::vector<std::string>& argv);

// Where the programs started for a person (an outside editor) go. Tests install a recording one.
class ProcessService {
 public:
  virtual ~ProcessService() = default;
  // False when nothing could be started.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
};

// Installs a service for LaunchProgram (not owned) and returns the one it replaces; null goes
// back to the built-in choice.
ProcessService* SetProcessService(ProcessService* service);

// Starts a program for a person, not waiting for it: through the installed service; else a
// headless run starts nothing and writes "Open: " and the arguments joined by spaces to standard
// error; else StartDetached. False when the program could not be started.
bool LaunchProgram(const std::vector<std::string>& argv);

// Opens the text with the system's handler ("xdg-open"), from the game folder. Headless runs
// start nothing and write "Open: <target>" to standard error instead. A text that starts with "-"
// or holds a control byte is neither opened nor written.
void OpenWithSystem(std::string_view text, std::string_view gameFolder);

}  // namespace platform
