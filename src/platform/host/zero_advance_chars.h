// Host-internal: which characters a face may rightly draw with no advance.
#pragma once

namespace platform {

// A combining or enclosing mark, a format character or a Hangul vowel or final jamo: drawn over
// or into the cell of the character before it, or not at all.
bool HasZeroAdvance(unsigned codepoint);

}  // namespace platform
