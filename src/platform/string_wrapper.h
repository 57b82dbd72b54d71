// The text in/out object passed across interfaces and to script libraries, and its native
// implementation.
#pragma once

#include <string>
#include <utility>

// A narrow text of the system code page. Not reference counted: its creator owns it.
class IString {
 public:
  // The text, NUL-terminated; valid until the next Set or the object's end.
  virtual const char* Get() = 0;
  // Replaces the text with a copy; a null text empties it.
  virtual void Set(const char* text) = 0;
  virtual ~IString() = default;
};

namespace common {

// IString over an owned string, usually a local handed to an interface as an out-parameter.
class CStringWrapper : public IString {
 public:
  CStringWrapper() = default;
  explicit CStringWrapper(const char* text) { Set(text); }
  explicit CStringWrapper(std::string text) : m_text(std::move(text)) {}

  const char* Get() override { return m_text.c_str(); }
  void Set(const char* text) override;

  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace common
