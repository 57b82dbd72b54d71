// CCGCache: decoded CGs by name, most recently used first, within a byte budget that always
// keeps the newest entry however large it is.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "iface/surface.h"
#include "platform/interface.h"

namespace cgmanager {

class CCGCache : public IInterface {
 public:
  explicit CCGCache(uint64_t limit) : m_limit(limit) {}
  CCGCache(const CCGCache&) = delete;
  CCGCache& operator=(const CCGCache&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;

  // The surface with a reference added, the entry moved to the front; null when absent. Names
  // compare exactly (case matters).
  ISurface* Find(const std::string& name);
  // False when the name is present. Otherwise keeps a reference of its own, puts the entry in
  // front and drops entries from the back while the bytes exceed the limit and more than one
  // entry remains.
  bool Add(const std::string& name, ISurface* surface);
  void Clear();

  size_t GetCount() const { return m_entries.size(); }
  uint64_t GetBytes() const { return m_bytes; }
  uint64_t GetLimit() const { return m_limit; }

  // (|pitch| + |alpha pitch|) × height.
  static uint64_t SizeOf(ISurface* surface);

 protected:
  ~CCGCache() override { Clear(); }

 private:
  int m_refCount = 1;
  uint64_t m_limit;
  uint64_t m_bytes = 0;
  std::list<std::pair<std::string, ISurface*>> m_entries;  // one reference each
};

}  // namespace cgmanager
