// NoMemoryForMessages: while one lives, every message finds no memory left: a box shown and a
// text written to the debug output throw std::bad_alloc, as formatting or converting the text
// would when the heap is gone. Paths that say they ran out of memory must still say so.
#pragma once

#include <new>

#include "platform/debug_output.h"
#include "platform/message_box.h"

namespace omrtest {

class NoMemoryForMessages : public platform::MessageBoxService {
 public:
  NoMemoryForMessages()
      : m_previous(platform::SetMessageBoxService(this)),
        m_hook(platform::AddDebugOutputHook([](std::string_view) { throw std::bad_alloc(); })) {}
  ~NoMemoryForMessages() override {
    platform::RemoveDebugOutputHook(m_hook);
    platform::SetMessageBoxService(m_previous);
  }
  NoMemoryForMessages(const NoMemoryForMessages&) = delete;
  NoMemoryForMessages& operator=(const NoMemoryForMessages&) = delete;

  int Show(const platform::MessageBoxRequest&) override { throw std::bad_alloc(); }

 private:
  platform::MessageBoxService* m_previous;
  int m_hook;
};

}  // namespace omrtest
