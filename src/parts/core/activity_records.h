// The small records of activity images: NUL-terminated strings, string lists with a u32 count
// and optional strings, each read one entry at a time so a count never allocates ahead of the
// bytes that back it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_image.h"

namespace partsengine {

// A u32 count with its top bit set, or 0, is an empty list.
bool ReadCount(fileimage::CFileImageAnalyser& in, uint32_t& count);
bool ReadStringList(fileimage::CFileImageAnalyser& in, std::vector<std::string>& out);
// A byte; the string follows only when it is 1 (else the result is empty).
bool ReadOptionalString(fileimage::CFileImageAnalyser& in, std::string& out);
// A name as the text dump writes it: in double quotes, backslashes doubled, line feeds as \n.
std::string QuoteName(const std::string& name);

}  // namespace partsengine
