// The Math script library's functions, in the order scripts declare them: trigonometry in
// degrees, numeric helpers, both global random generators and a Bezier evaluation. This folder
// holds them with the library's table and the Math component.
#pragma once

#include <cstdint>
#include <span>

#include "iface/component.h"
#include "iface/library_table.h"

namespace math {

float Cos(float degrees);
float Sin(float degrees);
float Tan(float degrees);
float Sqrt(float x);
// The inverse functions answer radians.
float Asin(float x);
float Acos(float x);
float Atan(float x);
// The angle of (x, y) in radians, -pi ... pi.
float Atan2(float y, float x);
// The most negative int has no positive counterpart and is answered unchanged.
int32_t Abs(int32_t x);
float FAbs(float x);
float Pow(float x, float y);
void SeedRand(int32_t seed);
void SeedRandByTime();
// 0 ... 2^31 - 1.
int32_t Rand();
// [0, 1]: words close to 2^32 round to 1.
float RandReal();
void SeedMTRand(int32_t seed);
void SeedMTRandByTime();
// 0 ... 2^31 - 1.
int32_t MTRand();
float MTRandReal();
float MTRandReal2();
int32_t Min(int32_t a, int32_t b);
float FMin(float a, float b);
int32_t Max(int32_t a, int32_t b);
float FMax(float a, float b);
void Swap(int32_t* a, int32_t* b);
void FSwap(float* a, float* b);
float Log(float x);
float Log10(float x);
// The smallest whole number not below x; a result outside the int range (or NaN) answers
// INT32_MIN, as the x86 conversion does.
int32_t Ceil(float x);
// The point at t of the Bezier curve through the first count control points (xs[i], ys[i]),
// truncated toward zero into *x and *y. False, outputs untouched, when an array holds fewer
// than count points; a count of 0 or less gives (0, 0).
bool Bezier(std::span<const int32_t> xs, std::span<const int32_t> ys, int32_t count, float t,
            int32_t* x, int32_t* y);

// The library's table over the functions above.
const hll::LibraryTable& MathLibrary();
// The component's descriptor (the generators live in src/platform/random.h).
const ComponentDescriptor& MathComponent();

}  // namespace math
