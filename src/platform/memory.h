// Byte and integer buffers: the reference-counted IMemory buffer handed between components, and
// the heap containers that grow without initialising their elements.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/interface.h"
#include "platform/thread.h"

// A growable byte buffer handed between components (archive entries, compressed images, page
// memory views).
class IMemory : public IInterface {
 public:
  // Empties the buffer and makes it n zero bytes long; false for n < 0 or when memory runs out.
  virtual bool Alloc(int size) = 0;
  // Makes the buffer n bytes long, keeping the first bytes and zero-filling new ones; false for
  // n < 0 or when memory runs out (the buffer is then unchanged).
  virtual bool Realloc(int size) = 0;
  // Size 0; the capacity stays.
  virtual void Free() = 0;
  virtual int GetSize() = 0;
  // The first byte; null when the size is 0.
  virtual void* GetPtr() = 0;
  ~IMemory() override = default;
};

namespace common {

// IMemory over a byte vector. Its reference count is changed under its own lock, so references
// may be added and released from any thread; the bytes themselves are not locked. A new object
// holds one reference, owned by its creator.
class CIMemory : public IMemory {
 public:
  CIMemory() = default;
  CIMemory(const CIMemory&) = delete;
  CIMemory& operator=(const CIMemory&) = delete;

  int AddRef() override;
  int Release() override;
  bool Alloc(int size) override;
  bool Realloc(int size) override;
  void Free() override;
  int GetSize() override;
  void* GetPtr() override;

 protected:
  ~CIMemory() override = default;

 private:
  thread::CRefCounter m_refCounter;
  std::vector<uint8_t> m_bytes;
};

/* Buffers CIMemory could not allocate for want of memory, on the calling thread. A reader that
   answers a null buffer (an archive entry, a loose file) says nothing of why; a caller that
   compares this count before and after the read can tell a lack of memory from a missing or
   damaged file. */
uint64_t RefusedAllocations();

}  // namespace common

namespace memory {

// A growable array of 32-bit integers on the heap. Growth adds the requested size to the old
// capacity, new elements are not initialised and the buffer never shrinks. The VM reads the
// buffer and the count directly.
class CFastIntVector {
 public:
  CFastIntVector() = default;
  // Allocates exactly the source's count; count and capacity are both that count.
  CFastIntVector(const CFastIntVector& other);
  CFastIntVector& operator=(const CFastIntVector& other);
  CFastIntVector(CFastIntVector&& other) noexcept;
  CFastIntVector& operator=(CFastIntVector&& other) noexcept;
  virtual ~CFastIntVector();

  // Count becomes n; when n exceeds the capacity, the capacity grows by n first. False (and
  // nothing changed) for n < 0 or when the heap cannot supply the block.
  bool Resize(int count);
  // Stores the value at index count; when the capacity is too small it grows by count + 1.
  // False (and nothing changed) when the heap cannot supply the block.
  bool PushBack(int32_t value);

  int32_t* GetBuffer() const { return m_buffer; }
  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  int32_t& operator[](int index) { return m_buffer[index]; }
  const int32_t& operator[](int index) const { return m_buffer[index]; }

  int32_t* m_buffer = nullptr;
  int m_count = 0;
  int m_capacity = 0;

 private:
  bool Grow(int64_t capacity);
};

// A growable byte buffer on the heap with the same growth rule as CFastIntVector. The VM reads
// the buffer, the size and the capacity directly.
class CFastMemory {
 public:
  CFastMemory() = default;
  CFastMemory(const CFastMemory& other);
  CFastMemory& operator=(const CFastMemory& other);
  CFastMemory(CFastMemory&& other) noexcept;
  CFastMemory& operator=(CFastMemory&& other) noexcept;
  virtual ~CFastMemory();

  // Size becomes n; when n is equal to or greater than the capacity, the capacity grows by n
  // first. False for n < 0 or when the heap cannot supply the block; the buffer is then
  // unchanged.
  bool Resize(int size);

  uint8_t* GetBuffer() const { return m_buffer; }
  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }

  uint8_t* m_buffer = nullptr;
  int m_size = 0;
  int m_capacity = 0;
};

}  // namespace memory
