// One loaded script source of the debugger's source view: its text split into lines and the
// comment areas found in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/kit/text_memory.h"

class IMemory;

namespace dpanalysis {

// A comment: the bytes [begin, end) of the source's split text.
class CCommentArea {
 public:
  CCommentArea(size_t begin, size_t end) : m_begin(begin), m_end(end) {}
  virtual ~CCommentArea() = default;

  size_t m_begin;
  size_t m_end;
};

// The comment areas of a split text. "//" runs through the zero byte that ends its line; "/*"
// runs to just after the next "*/", looked for from the byte after its "*", so "/*/" does not
// close itself. Multi-byte characters are stepped over whole. An area the text ends inside is
// not recorded and ends the scan. String literals are not known: a "//" inside quotes counts.
std::vector<CCommentArea> ScanComments(const char* text, size_t size);

class CSourceInfo {
 public:
  CSourceInfo() = default;
  CSourceInfo(const CSourceInfo&) = delete;
  CSourceInfo& operator=(const CSourceInfo&) = delete;
  virtual ~CSourceInfo() = default;

  // Takes the source's name and text (which ends with its zero byte); without a text the source
  // is empty. False for a text object of no bytes.
  bool Load(const std::string& name, IMemory* text);
  // Whether the byte at this offset of the split text lies in a comment.
  bool IsInComment(size_t offset) const;
  // The offset of a line's first byte in the split text.
  size_t LineOffset(const char* line) const { return size_t(line - m_memory.m_text.data()); }

  CTextMemory m_memory;
  std::vector<CCommentArea> m_comments;  // in text order, not overlapping
};

}  // namespace dpanalysis
