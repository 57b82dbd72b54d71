// Entry point of the runtime: run in a game folder.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/command_line.h"
#include "app/leak_suppressions.h"
#include "app/main_system.h"
#include "app/version.h"
#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/standard_descriptors.h"
#include "platform/host/termination.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build run by hand reports only leaks of its own, as the tests' runs do.
extern "C" const char* __lsan_default_suppressions() { return halm0::LeakSuppressions(); }
#endif

namespace {

// Standard descriptors closed at launch get /dev/null before any constructor runs, of a library
// or of the runtime (the termination request's descriptor is made by one): otherwise the first
// files opened would take their numbers, and standard error would write into them.
void OpenStandardDescriptorsFirst(int, char**, char**) {
  platform::OpenClosedStandardDescriptors();
}
using PreinitFunction = void (*)(int, char**, char**);
[[gnu::used, gnu::section(".preinit_array")]] PreinitFunction s_preinit =
    OpenStandardDescriptorsFirst;

// The arguments as one command line in the system code page, as the start-up reads it. An
// argument with a space is quoted ("-D=a b" becomes -D="a b") so that it stays one piece.
std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string arg = platform::FromUtf8(argv[i]);
    if (!line.empty()) line += ' ';
    bool needsQuotes = arg.find(' ') != std::string::npos;
    bool option = arg.size() >= 3 && (arg[0] == '-' || arg[0] == '/') && arg[2] == '=';
    if (needsQuotes && option) {
      line += arg.substr(0, 3) + '"' + arg.substr(3) + '"';
    } else if (needsQuotes) {
      line += '"' + arg + '"';
    } else {
      line += arg;
    }
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  // SIGTERM, SIGINT and SIGHUP are requests to end from here on: every wait of the start-up (the
  // -P wait too) ends on one, and the process ends as the close command ends it. First, so that
  // the window in which a signal still ends the process by its default action is as short as
  // can be.
  platform::InstallTerminationHandlers();
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const halm0::ArgumentCheck check = halm0::CheckArguments(arguments);
  switch (check.request) {
    case halm0::ArgumentRequest::kHelp:
      std::fputs(halm0::UsageText(), stdout);
      return 0;
    case halm0::ArgumentRequest::kVersion:
      std::printf("omrelrun %s\n", halm0::RuntimeVersion());
      return 0;
    case halm0::ArgumentRequest::kUsageError:
      std::fprintf(stderr, "omrelrun: unknown option '%s'\nTry 'omrelrun --help'.\n",
                   check.argument.c_str());
      return 2;
    case halm0::ArgumentRequest::kRun:
      break;
  }
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedHostMessageBoxes boxes(*host);
  const int exitCode =
      halm0::RunRuntime(nullptr, JoinCommandLine(argc, argv), ec ? "" : self.string(), *host);
#if defined(__SANITIZE_ADDRESS__)
  // Sanitizer builds check for leaks here, while the software GL driver's threads are alive and
  // idle: LeakSanitizer's scan at exit, beside their winding down, now and then crashes ("Tracer
  // caught signal 11"). The check at exit is then skipped; a leak still fails the process.
  __lsan_do_leak_check();
#endif
  return exitCode;
}
