// MT19937, the 521-word lagged XOR generator and the math component's globals.
#include "platform/random.h"

#include <memory>

#include "platform/clock.h"

namespace math {

/* ===== CMTRand ===== */

void CMTRand::Seed(uint32_t value) {
  m_state[0] = value;
  for (int i = 1; i < kStateSize; ++i) {
    const uint32_t prev = m_state[i - 1];
    m_state[i] = 1812433253u * (prev ^ (prev >> 30)) + uint32_t(i);
  }
  m_index = kStateSize;
}

void CMTRand::Regenerate() {
  for (int k = 0; k < kStateSize; ++k) {
    const uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % kStateSize] & 0x7FFFFFFFu);
    m_state[k] = m_state[(k + 397) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
  }
  m_index = 0;
}

uint32_t CMTRand::Next() {
  if (m_index >= kStateSize) {
    if (m_index == kStateSize + 1) Seed(5489);
    Regenerate();
  }
  uint32_t y = m_state[m_index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

/* ===== CMRand ===== */

void CMRand::Seed(uint32_t value) {
  /* Each of the first 17 words collects the top bits of 32 successive values of the LCG
   * x = x * kA + 1, the earliest in bit 0. The values are taken in eight interleaved chains, each
   * stepping eight values at once (x * kA8 + kC8), so that the multiplications need not wait on
   * each other. */
  constexpr uint32_t kA = 1566083941u;
  constexpr uint32_t kA8 = kA * kA * kA * kA * kA * kA * kA * kA;
  constexpr uint32_t kC8 =
      ((((((kA + 1u) * kA + 1u) * kA + 1u) * kA + 1u) * kA + 1u) * kA + 1u) * kA + 1u;
  uint32_t chains[8];
  uint32_t x = value;
  for (uint32_t& chain : chains) chain = x = x * kA + 1u;
  for (int i = 0; i < 17; ++i) {
    uint32_t word = 0;
    for (int bit = 0; bit < 32; bit += 8) {
      for (int j = 0; j < 8; ++j) {
        word |= (chains[j] >> 31) << (bit + j);
        chains[j] = chains[j] * kA8 + kC8;
      }
    }
    m_state[i] = word;
  }
  m_state[16] = (m_state[16] << 23) ^ (m_state[0] >> 9) ^ m_state[15];
  for (int i = 17; i < kStateSize; ++i)
    m_state[i] = (m_state[i - 17] << 23) ^ (m_state[i - 16] >> 9) ^ m_state[i - 1];
  for (int i = 0; i < 3; ++i) Refill();
  m_index = kStateSize - 1;
}

void CMRand::Refill() {
  for (int i = 0; i < 32; ++i) m_state[i] ^= m_state[i + kStateSize - 32];
  for (int i = 32; i < kStateSize; ++i) m_state[i] ^= m_state[i - 32];
}

uint32_t CMRand::Next() {
  if (++m_index >= kStateSize) {
    Refill();
    m_index = 0;
  }
  return m_state[m_index];
}

float CMRand::NextReal() { return float(double(Next()) * (1.0 / 4294967295.0)); }

/* ===== CRand15 ===== */

int32_t CRand15::Next() {
  m_state = m_state * 214013u + 2531011u;
  return int32_t((m_state >> 16) & 0x7FFFu);
}

/* ===== The component's globals ===== */

namespace {
std::unique_ptr<CMRand> g_rand;
std::unique_ptr<CMTRand> g_mtRand;
}  // namespace

bool CreateMathComponent() {
  g_rand = std::make_unique<CMRand>();
  g_rand->Seed(0);
  g_mtRand = std::make_unique<CMTRand>();
  return true;
}

void DestroyMathComponent() {
  g_rand.reset();
  g_mtRand.reset();
}

CMRand& GlobalRand() {
  if (!g_rand) {
    g_rand = std::make_unique<CMRand>();
    g_rand->Seed(0);
  }
  return *g_rand;
}

CMTRand& GlobalMTRand() {
  if (!g_mtRand) g_mtRand = std::make_unique<CMTRand>();
  return *g_mtRand;
}

CRand15& GlobalRand15() {
  static CRand15 s_rand15;
  return s_rand15;
}

void ReseedRandFromClock() { GlobalRand().Seed(GetMonotonicTime()); }
void ReseedMTRandFromClock() { GlobalMTRand().Seed(GetMonotonicTime()); }

}  // namespace math
