// The two pseudo-random generators (MT19937 and a 521-word lagged XOR generator) and the math
// component's global instance of each.
#pragma once

#include <cstdint>

namespace math {

// MT19937. A generator nobody seeded seeds itself with 5489 on its first draw.
class CMTRand {
 public:
  static constexpr int kStateSize = 624;

  CMTRand() = default;
  virtual ~CMTRand() = default;

  void Seed(uint32_t value);
  uint32_t Next();

 private:
  void Regenerate();

  uint32_t m_state[kStateSize] = {};
  int m_index = kStateSize + 1;  // never seeded
};

// The lagged XOR generator x(n) = x(n - 521) XOR x(n - 32).
class CMRand {
 public:
  static constexpr int kStateSize = 521;

  CMRand() = default;
  virtual ~CMRand() = default;

  void Seed(uint32_t value);
  void Refill();
  uint32_t Next();
  // The next word / (2^32 - 1): in [0, 1], both ends included.
  float NextReal();

 private:
  int m_index = kStateSize - 1;
  uint32_t m_state[kStateSize] = {};
};

// A 15-bit linear congruential generator: values 0 to 32767, seed 1 until seeded.
class CRand15 {
 public:
  static constexpr int32_t kMax = 32767;

  void Seed(uint32_t value) { m_state = value; }
  int32_t Next();

 private:
  uint32_t m_state = 1;
};

// The creation step: replaces the globals with a CMRand seeded with 0 and an unseeded CMTRand.
bool CreateMathComponent();
// Drops the globals (when the components are destroyed).
void DestroyMathComponent();
// The globals; made as the creation step makes them when it has not run yet.
CMRand& GlobalRand();
CMTRand& GlobalMTRand();
// The process-wide 15-bit generator of the main thread; never reseeded by the math component.
CRand15& GlobalRand15();
// Seed the globals with GetMonotonicTime.
void ReseedRandFromClock();
void ReseedMTRandFromClock();

}  // namespace math
