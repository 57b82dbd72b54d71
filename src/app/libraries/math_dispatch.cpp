// The Math script library: trigonometry, numeric helpers, the two random generators, Bezier.
#include <vector>

#include "app/libraries/dispatchers.h"
#include "app/math_library.h"
#include "iface/library_slots.h"

namespace math {

namespace {

// The first count int elements of a one-level int array; false when one cannot be reached.
bool ReadInts(IVMArray* array, int32_t count, std::vector<int32_t>& out) {
  // Emptied first, so that an early return never leaves values from an earlier use in the vector.
  out.clear();
  // A count of 0 or less succeeds with an empty vector and without looking at the array, which may
  // even be null. Bezier then receives that count and decides the answer.
  if (count <= 0) return true;
  // Only too short an array is refused. With a count of 3, an array of 5 is accepted and its last
  // two elements are ignored.
  if (!array || array->GetNumof() < count) return false;
  out.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const int* cell = array->GetIntPointer(i);
    // A null cell means the element cannot be reached as an int, so the whole read is given up.
    // The vector may already hold the elements before it, so callers must not use it after false.
    if (!cell) return false;
    out.push_back(*cell);
  }
  return true;
}

// Slots 0 and 1 hold the x and y arrays, 2 the number of points, 3 the float passed on to Bezier,
// and 4 and 5 the references for the resulting point.
bool BezierCall(const intptr_t* a, intptr_t* result) {
  int32_t count = hll::Int(a, 2);
  int32_t* x = hll::IntRef(a, 4);
  int32_t* y = hll::IntRef(a, 5);
  std::vector<int32_t> xs, ys;
  // An array shorter than count, or one whose elements are not ints, gives false.
  if (!ReadInts(hll::Array(a, 0), count, xs) || !ReadInts(hll::Array(a, 1), count, ys) || !x ||
      !y) {
    hll::SetBool(result, false);
    // The function did run, so the dispatcher reports true; the script sees the failure only in
    // the result slot.
    return true;
  }
  hll::SetBool(result, Bezier(xs, ys, count, hll::Float(a, 3), x, y));
  return true;
}

}  // namespace

// The case numbers follow the declaration order in the script library, so inserting one in the
// middle would shift the meaning of those after it. Functions without a value, such as the seeds
// and swaps, leave the result slot untouched.
bool MathDispatch(int32_t function, intptr_t* a, intptr_t* result) {
  switch (function) {
    case 0:
      hll::SetFloat(result, Cos(hll::Float(a, 0)));
      return true;
    case 1:
      hll::SetFloat(result, Sin(hll::Float(a, 0)));
      return true;
    case 2:
      hll::SetFloat(result, Tan(hll::Float(a, 0)));
      return true;
    case 3:
      hll::SetFloat(result, Sqrt(hll::Float(a, 0)));
      return true;
    case 4:
      hll::SetFloat(result, Asin(hll::Float(a, 0)));
      return true;
    case 5:
      hll::SetFloat(result, Acos(hll::Float(a, 0)));
      return true;
    case 6:
      hll::SetFloat(result, Atan(hll::Float(a, 0)));
      return true;
    case 7:
      hll::SetFloat(result, Atan2(hll::Float(a, 0), hll::Float(a, 1)));
      return true;
    case 8:
      hll::SetInt(result, Abs(hll::Int(a, 0)));
      return true;
    case 9:
      hll::SetFloat(result, FAbs(hll::Float(a, 0)));
      return true;
    case 10:
      hll::SetFloat(result, Pow(hll::Float(a, 0), hll::Float(a, 1)));
      return true;
    // Functions 11 to 14 seed and draw from Rand, and 15 to 19 do the same for MTRand. Each group
    // has its own seed calls, by value and by time.
    case 11:
      SeedRand(hll::Int(a, 0));
      return true;
    case 12:
      SeedRandByTime();
      return true;
    case 13:
      hll::SetInt(result, Rand());
      return true;
    case 14:
      hll::SetFloat(result, RandReal());
      return true;
    case 15:
      SeedMTRand(hll::Int(a, 0));
      return true;
    case 16:
      SeedMTRandByTime();
      return true;
    case 17:
      hll::SetInt(result, MTRand());
      return true;
    case 18:
      hll::SetFloat(result, MTRandReal());
      return true;
    case 19:
      hll::SetFloat(result, MTRandReal2());
      return true;
    case 20:
      hll::SetInt(result, Min(hll::Int(a, 0), hll::Int(a, 1)));
      return true;
    case 21:
      hll::SetFloat(result, FMin(hll::Float(a, 0), hll::Float(a, 1)));
      return true;
    case 22:
      hll::SetInt(result, Max(hll::Int(a, 0), hll::Int(a, 1)));
      return true;
    case 23:
      hll::SetFloat(result, FMax(hll::Float(a, 0), hll::Float(a, 1)));
      return true;
    case 24:
      // Both references are tested before either is written, so a swap is never half done. Unlike
      // Bezier, a null one makes the dispatcher itself return false, since a swap has no result
      // slot to answer through.
      if (!hll::IntRef(a, 0) || !hll::IntRef(a, 1)) return false;
      Swap(hll::IntRef(a, 0), hll::IntRef(a, 1));
      return true;
    case 25:
      if (!hll::FloatRef(a, 0) || !hll::FloatRef(a, 1)) return false;
      FSwap(hll::FloatRef(a, 0), hll::FloatRef(a, 1));
      return true;
    case 26:
      hll::SetFloat(result, Log(hll::Float(a, 0)));
      return true;
    case 27:
      hll::SetFloat(result, Log10(hll::Float(a, 0)));
      return true;
    case 28:
      // The rounded value goes back as an int, not as a float like the logarithms above.
      hll::SetInt(result, Ceil(hll::Float(a, 0)));
      return true;
    case 29:
      return BezierCall(a, result);
    default:
      return false;
  }
}

}  // namespace math
