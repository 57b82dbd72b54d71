// What the debug-mode game runs of the tool windows share: a hook run at the script's "look" box
// while the script waits on it, and the debug file of a script whose only function is main.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/codepage.h"
#include "support/debug_file_writer.h"
#include "support/message_capture.h"
#include "vm/vm_data_type.h"

namespace omrtest {

// Runs the hook when the next "look" box shows, while the script waits on it.
class LookHook : public MessageCapture {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    if (m_hook && platform::ToUtf8(request.text) == "look") std::exchange(m_hook, nullptr)();
    return MessageCapture::Show(request);
  }
  std::function<void()> m_hook;
};

// "code.DebugA" in the game folder: main's code from `entry` to `end`, one source file.
inline bool WriteMainOnlyDebugFile(const std::filesystem::path& game, uint32_t entry,
                                   uint32_t end) {
  DebugFileWriter debug;
  debug.lineTables = {{entry, end}};
  debug.sources = {{"main.src", "int main() {\n}\n"}};
  DebugFunction function;
  function.name = "main";
  function.returnType = {halm3vm::VMT_INT, 0, ""};
  function.fileName = "main.src";
  function.line = 0;
  debug.functions = {function};
  debug.varSourceGroups = {{}};
  return debug.Save((game / "code.DebugA").string());
}

}  // namespace omrtest
