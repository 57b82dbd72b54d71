// The picture decoder the picture harnesses share, made once with its surface factory.
#pragma once

#include "graphics/decode_cg.h"

namespace omrfuzz {

IDecodeCG2* CGDecoder();

}  // namespace omrfuzz
