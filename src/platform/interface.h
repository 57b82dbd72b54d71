// The base of every reference-counted interface, the GUID that names interfaces, and a small
// owning pointer for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// An interface identifier in the usual 8-4-4-4-12 hexadecimal form.
struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};

// Orders GUIDs by their fields, all unsigned: Data1, Data2, Data3, then the eight last bytes.
struct GuidLess {
  constexpr bool operator()(const GUID& a, const GUID& b) const {
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
    return false;
  }
};

namespace guid_detail {
constexpr uint32_t Hex(const char* s, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    char c = s[i];
    uint32_t d = (c >= '0' && c <= '9')   ? uint32_t(c - '0')
                 : (c >= 'a' && c <= 'f') ? uint32_t(c - 'a' + 10)
                 : (c >= 'A' && c <= 'F') ? uint32_t(c - 'A' + 10)
                                          : throw "bad GUID digit";  // compile-time error only
    v = v * 16 + d;
  }
  return v;
}
}  // namespace guid_detail

// MakeGUID("{EDC55CD4-613C-43B9-A515-EC5472F5690C}"), evaluated at compile time for constants.
consteval GUID MakeGUID(const char (&s)[39]) {
  GUID g;
  g.Data1 = guid_detail::Hex(s + 1, 8);
  g.Data2 = uint16_t(guid_detail::Hex(s + 10, 4));
  g.Data3 = uint16_t(guid_detail::Hex(s + 15, 4));
  g.Data4[0] = uint8_t(guid_detail::Hex(s + 20, 2));
  g.Data4[1] = uint8_t(guid_detail::Hex(s + 22, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = uint8_t(guid_detail::Hex(s + 25 + 2 * i, 2));
  return g;
}

// Every interface handed between components: AddRef and Release return the new count; a release
// to zero deletes the object (objects owned by another object may ignore the count).
class IInterface {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual ~IInterface() = default;
};

// Owns one reference of an interface; Adopt takes over a reference the caller already holds.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  static RefPtr Adopt(T* p) {
    RefPtr r;
    r.m_p = p;
    return r;
  }
  static RefPtr Share(T* p) {
    if (p) p->AddRef();
    return Adopt(p);
  }
  RefPtr(const RefPtr& o) : m_p(o.m_p) {
    if (m_p) m_p->AddRef();
  }
  RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(m_p, o.m_p);
    return *this;
  }
  ~RefPtr() {
    if (m_p) m_p->Release();
  }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  T* Detach() { return std::exchange(m_p, nullptr); }

 private:
  T* m_p = nullptr;
};
