// The native text object handed across interfaces.
#include "platform/string_wrapper.h"

namespace common {

void CStringWrapper::Set(const char* text) {
  if (text)
    m_text.assign(text);
  else
    m_text.clear();
}

}  // namespace common
