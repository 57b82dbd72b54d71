// GBK literals for the few formats whose words are GBK bytes on every system, whatever the
// system code page is.
#pragma once

namespace platform {

// A UTF-8 literal in GBK (code page 936). Converted once and cached beside the system-code-page
// literals of Sys; the pointer stays valid. Thread-safe. Unholdable characters become '?'.
const char* Gbk(const char* utf8Literal);

}  // namespace platform
