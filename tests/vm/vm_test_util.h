// Helpers shared by the VM tests: loading a written program into an image, and a method runner
// that records the constructors and destructors it is asked to run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "support/program_writer.h"
#include "vm/page_manager.h"
#include "vm/zub_file.h"

namespace vmtest {

// Loads the writer's file from memory; fails the test when the load fails.
inline void LoadProgram(const omrtest::ProgramWriter& writer, halm3vm::CZubFile& image) {
  const std::vector<uint8_t> file = writer.File();
  ASSERT_TRUE(image.LoadImage(file.data(), file.size(), "test.zub"));
}

// Records every (page, function) it runs and then calls the optional action. With a table set,
// the run holds its object as the VM's method frame does: a count taken before and dropped
// through the same call after.
class RecordingRunner : public halm3vm::IMethodRunner {
 public:
  bool RunMethod(int32_t page, int32_t function) override {
    m_calls.emplace_back(page, function);
    if (m_table && !m_table->AddRefPage(page)) return false;
    const bool ran = m_action ? m_action(page, function) : true;
    if (m_table && !m_table->DropMethodHold(page)) return false;
    return ran;
  }

  halm3vm::CPageManager* m_table = nullptr;
  std::vector<std::pair<int32_t, int32_t>> m_calls;
  std::function<bool(int32_t, int32_t)> m_action;
};

}  // namespace vmtest
