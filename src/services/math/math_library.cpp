// The Math script library's functions.
#include "services/math/math_library.h"

#include <cmath>
#include <utility>

#include "platform/matrix.h"
#include "platform/random.h"

namespace math {

namespace {

// Float to int truncated toward zero; out of range and NaN give INT32_MIN like the x86
// conversion instruction instead of undefined behaviour.
int32_t TruncateToInt(float value) {
  if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT32_MIN;
  return int32_t(value);
}

// base^exponent by repeated squaring; base^0 = 1.
float PowerBySquaring(float base, int exponent) {
  float result = 1.0f;
  while (exponent > 0) {
    if (exponent & 1) result *= base;
    base *= base;
    exponent >>= 1;
  }
  return result;
}

// n! / ((n - i)! i!) computed exactly as long as it fits a double: equal to the quotient of
// 32-bit factorials for every n up to 12, and still right past the point where those overflow.
double Binomial(int n, int i) {
  if (i > n - i) i = n - i;
  double result = 1.0;
  for (int k = 1; k <= i; ++k) result = result * double(n - i + k) / double(k);
  return std::round(result);
}

}  // namespace

float Cos(float degrees) { return std::cos(DegreesToRadians(degrees)); }
float Sin(float degrees) { return std::sin(DegreesToRadians(degrees)); }
float Tan(float degrees) { return std::tan(DegreesToRadians(degrees)); }
float Sqrt(float x) { return std::sqrt(x); }
float Asin(float x) { return std::asin(x); }
float Acos(float x) { return std::acos(x); }
float Atan(float x) { return std::atan(x); }
float Atan2(float y, float x) { return std::atan2(y, x); }
int32_t Abs(int32_t x) { return x < 0 ? int32_t(0u - uint32_t(x)) : x; }
float FAbs(float x) { return x < 0.0f ? -x : x; }
float Pow(float x, float y) { return std::pow(x, y); }

void SeedRand(int32_t seed) { GlobalRand().Seed(uint32_t(seed)); }
void SeedRandByTime() { ReseedRandFromClock(); }
int32_t Rand() { return int32_t(GlobalRand().Next() & 0x7FFFFFFFu); }
float RandReal() { return float(double(GlobalRand().Next()) * (1.0 / 4294967296.0)); }

void SeedMTRand(int32_t seed) { GlobalMTRand().Seed(uint32_t(seed)); }
void SeedMTRandByTime() { ReseedMTRandFromClock(); }
int32_t MTRand() { return int32_t(GlobalMTRand().Next() >> 1); }
float MTRandReal() { return float(GlobalMTRand().Next()) * (1.0f / 4294967296.0f); }
float MTRandReal2() { return MTRandReal(); }

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
float FMin(float a, float b) { return a < b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return b < a ? a : b; }
float FMax(float a, float b) { return b < a ? a : b; }

void Swap(int32_t* a, int32_t* b) {
  if (a && b) std::swap(*a, *b);
}

void FSwap(float* a, float* b) {
  if (a && b) std::swap(*a, *b);
}

float Log(float x) { return std::log(x); }
float Log10(float x) { return std::log10(x); }
int32_t Ceil(float x) { return TruncateToInt(std::ceil(x)); }

bool Bezier(std::span<const int32_t> xs, std::span<const int32_t> ys, int32_t count, float t,
            int32_t* x, int32_t* y) {
  if (count > 0 && (xs.size() < size_t(count) || ys.size() < size_t(count))) return false;
  const int n = count - 1;
  float sumX = 0.0f, sumY = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float weight =
        float(Binomial(n, i)) * PowerBySquaring(t, i) * PowerBySquaring(1.0f - t, n - i);
    sumX += float(xs[size_t(i)]) * weight;
    sumY += float(ys[size_t(i)]) * weight;
  }
  if (x) *x = TruncateToInt(sumX);
  if (y) *y = TruncateToInt(sumY);
  return true;
}

}  // namespace math
