// The Math library's table: trigonometry, numeric helpers, the two random generators, Bezier.
#include <vector>

#include "iface/library_slots.h"
#include "services/math/math_library.h"

namespace math {

namespace {

// The first count int elements of a one-level int array; false when one cannot be reached.
bool ReadInts(IVMArray* array, int32_t count, std::vector<int32_t>& out) {
  out.clear();
  // A count of 0 or less needs no array at all, not even a non-null one; the empty result leads
  // Bezier to answer (0, 0).
  if (count <= 0) return true;
  // Checking the length before reserving keeps a huge count from a script from asking for memory
  // the array does not justify.
  if (!array || array->GetNumof() < count) return false;
  out.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const int* cell = array->GetIntPointer(i);
    // The elements read so far stay in out, so a caller must not use it after false.
    if (!cell) return false;
    out.push_back(*cell);
  }
  return true;
}

// Argument slots: 0 and 1 are the x and y arrays, 2 the count, 3 the curve parameter t, 4 and 5
// the references that receive the point. The script's arrays are copied into vectors first,
// because Bezier reads contiguous spans.
bool BezierCall(intptr_t* a, intptr_t* result) {
  int32_t count = hll::Int(a, 2);
  int32_t* x = hll::IntRef(a, 4);
  int32_t* y = hll::IntRef(a, 5);
  std::vector<int32_t> xs, ys;
  // An array shorter than count, or one whose elements are not ints, gives false.
  if (!ReadInts(hll::Array(a, 0), count, xs) || !ReadInts(hll::Array(a, 1), count, ys) || !x ||
      !y) {
    // Bad arguments are an ordinary false answer here, with x and y untouched, and the script goes
    // on; returning false instead would fail the call, as Swap does for a null reference.
    hll::SetBool(result, false);
    return true;
  }
  // With xs {0, 10, 20}, ys {0, 10, 0}, count 3 and t 0.5 the weights are 0.25, 0.5 and 0.25, so
  // the point is (10, 5).
  hll::SetBool(result, Bezier(xs, ys, count, hll::Float(a, 3), x, y));
  return true;
}

using T = hll::Type;

// Each entry holds the script name, the result type, the parameter types and a function that
// unpacks the slots. The slot numbers and the accessors used must match the parameter list beside
// them: changing a type there means changing its accessor too.
constexpr hll::Function kFunctions[] = {
    {"Cos",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, Cos(hll::Float(a, 0)));
       return true;
     }},
    {"Sin",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, Sin(hll::Float(a, 0)));
       return true;
     }},
    {"Tan",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, Tan(hll::Float(a, 0)));
       return true;
     }},
    {"Sqrt",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       // A negative argument gives NaN, which reaches the script as the result; the call does not
       // fail.
       hll::SetFloat(result, Sqrt(hll::Float(a, 0)));
       return true;
     }},
    {"Asin",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       // The answer is in radians while Sin takes degrees, so the two do not undo each other
       // directly: Asin(1) is about 1.5708, and Sin(1.5708) is about 0.027.
       hll::SetFloat(result, Asin(hll::Float(a, 0)));
       return true;
     }},
    {"Acos",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, Acos(hll::Float(a, 0)));
       return true;
     }},
    {"Atan",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, Atan(hll::Float(a, 0)));
       return true;
     }},
    {"Atan2",
     T::kFloat,
     {T::kFloat, T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       // The y argument comes first: Atan2(1, 0) is about 1.5708, a quarter turn.
       hll::SetFloat(result, Atan2(hll::Float(a, 0), hll::Float(a, 1)));
       return true;
     }},
    {"Abs",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* result) {
       hll::SetInt(result, Abs(hll::Int(a, 0)));
       return true;
     }},
    {"FAbs",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, FAbs(hll::Float(a, 0)));
       return true;
     }},
    {"Pow",
     T::kFloat,
     {T::kFloat, T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       // A negative base with a fractional exponent gives NaN.
       hll::SetFloat(result, Pow(hll::Float(a, 0), hll::Float(a, 1)));
       return true;
     }},
    {"SeedRand",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       SeedRand(hll::Int(a, 0));
       return true;
     }},
    {"SeedRandByTime",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       SeedRandByTime();
       return true;
     }},
    {"Rand",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* result) {
       // Rand clears the top bit of the generator's word, while MTRand below shifts out the lowest
       // one; both results are therefore never negative.
       hll::SetInt(result, Rand());
       return true;
     }},
    {"RandReal",
     T::kFloat,
     {},
     [](intptr_t*, intptr_t* result) {
       hll::SetFloat(result, RandReal());
       return true;
     }},
    {"SeedMTRand",
     T::kVoid,
     {T::kInt},
     [](intptr_t* a, intptr_t*) {
       SeedMTRand(hll::Int(a, 0));
       return true;
     }},
    {"SeedMTRandByTime",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       SeedMTRandByTime();
       return true;
     }},
    {"MTRand",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* result) {
       hll::SetInt(result, MTRand());
       return true;
     }},
    {"MTRandReal",
     T::kFloat,
     {},
     [](intptr_t*, intptr_t* result) {
       // The word is rounded to a float before scaling, so the largest words give exactly 1. A
       // script that multiplies this by an array length must allow for an index equal to the
       // length.
       hll::SetFloat(result, MTRandReal());
       return true;
     }},
    {"MTRandReal2",
     T::kFloat,
     {},
     [](intptr_t*, intptr_t* result) {
       // Draws from the same generator as MTRandReal, so calls to either one advance the sequence
       // the other sees.
       hll::SetFloat(result, MTRandReal2());
       return true;
     }},
    {"Min",
     T::kInt,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* result) {
       hll::SetInt(result, Min(hll::Int(a, 0), hll::Int(a, 1)));
       return true;
     }},
    {"FMin",
     T::kFloat,
     {T::kFloat, T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       // A comparison with NaN is false, so the second argument is answered: FMin(NaN, 1) is 1,
       // but FMin(1, NaN) is NaN. FMax behaves the same way.
       hll::SetFloat(result, FMin(hll::Float(a, 0), hll::Float(a, 1)));
       return true;
     }},
    {"Max",
     T::kInt,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* result) {
       hll::SetInt(result, Max(hll::Int(a, 0), hll::Int(a, 1)));
       return true;
     }},
    {"FMax",
     T::kFloat,
     {T::kFloat, T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, FMax(hll::Float(a, 0), hll::Float(a, 1)));
       return true;
     }},
    {"Swap",
     T::kVoid,
     {T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t*) {
       // Swap itself ignores null pointers, so without this check a missing reference would pass
       // as a successful call that changed nothing.
       if (!hll::IntRef(a, 0) || !hll::IntRef(a, 1)) return false;
       Swap(hll::IntRef(a, 0), hll::IntRef(a, 1));
       return true;
     }},
    {"FSwap",
     T::kVoid,
     {T::kRefFloat, T::kRefFloat},
     [](intptr_t* a, intptr_t*) {
       if (!hll::FloatRef(a, 0) || !hll::FloatRef(a, 1)) return false;
       FSwap(hll::FloatRef(a, 0), hll::FloatRef(a, 1));
       return true;
     }},
    {"Log",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       // Zero gives minus infinity and a negative argument NaN; the same holds for Log10.
       hll::SetFloat(result, Log(hll::Float(a, 0)));
       return true;
     }},
    {"Log10",
     T::kFloat,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       hll::SetFloat(result, Log10(hll::Float(a, 0)));
       return true;
     }},
    {"Ceil",
     T::kInt,
     {T::kFloat},
     [](intptr_t* a, intptr_t* result) {
       // Rounds up, also below zero: 2.1 gives 3 and -1.5 gives -1.
       hll::SetInt(result, Ceil(hll::Float(a, 0)));
       return true;
     }},
    {"Bezier",
     T::kInt,
     {T::kArrayInt, T::kArrayInt, T::kInt, T::kFloat, T::kRefInt, T::kRefInt},
     [](intptr_t* a, intptr_t* result) { return BezierCall(a, result); }},
};
// The count is fixed as well, so adding or removing an entry does not build until the 30 is
// changed with it.
static_assert(std::size(kFunctions) == 30 && hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"Math", kFunctions};

}  // namespace

const hll::LibraryTable& MathLibrary() { return kLibrary; }

}  // namespace math
