// The MurlEngine numbers that only answer a constant: most check nothing and accept any
// arguments; 80, 81 and 82 check their plug-in and instance first and answer the same either way.
#include "engine3d/library/murl_checks.h"
#include "engine3d/library/murl_table.h"

namespace murlengine::murllib {

namespace {

bool One(intptr_t*, intptr_t* r) {
  hll::SetInt(r, 1);
  return true;
}
bool Zero(intptr_t*, intptr_t* r) {
  hll::SetInt(r, 0);
  return true;
}
bool FloatOne(intptr_t*, intptr_t* r) {
  hll::SetFloat(r, 1.0f);
  return true;
}

constexpr hll::Function kOne{"", T::kInt, {}, One, true};
constexpr hll::Function kZero{"", T::kInt, {}, Zero, true};
constexpr hll::Function kFloatOne{"", T::kFloat, {}, FloatOne, true};

// The checks decide nothing here: the answer is the failure answer either way.
constexpr hll::Function kCheckedFloatZero{
    "", T::kFloat, {T::kInt, T::kInt}, [](intptr_t* a, intptr_t* r) {
      (void)FindInstance(hll::Int(a, 0), hll::Int(a, 1));
      hll::SetFloat(r, 0.0f);
      return true;
    }};
constexpr hll::Function kCheckedFalse{
    "", T::kBool, {T::kInt, T::kInt}, [](intptr_t* a, intptr_t* r) {
      (void)FindInstance(hll::Int(a, 0), hll::Int(a, 1));
      hll::SetBool(r, false);
      return true;
    }};

constexpr Placed kEntries[] = {
    {6, kOne},           {30, kOne},          {44, kOne},       {45, kOne},
    {48, kOne},          {83, kOne},          {84, kOne},       {85, kOne},
    {91, kOne},          {92, kOne},          {93, kOne},       {94, kOne},
    {95, kOne},          {96, kOne},          {97, kOne},       {98, kOne},
    {222, kOne},         {223, kOne},         {227, kOne},      {240, kOne},
    {258, kOne},         {259, kOne},         {260, kOne},      {261, kOne},
    {269, kOne},         {270, kOne},         {271, kOne},      {300, kOne},
    {301, kOne},         {31, kZero},         {53, kZero},      {86, kZero},
    {87, kZero},         {88, kZero},         {89, kZero},      {90, kZero},
    {151, kZero},        {152, kZero},        {157, kZero},     {226, kZero},
    {250, kZero},        {266, kZero},        {267, kZero},     {268, kZero},
    {315, kZero},        {302, kFloatOne},    {303, kFloatOne}, {80, kCheckedFloatZero},
    {81, kCheckedFalse}, {82, kCheckedFalse},
};

}  // namespace

std::span<const Placed> ConstantEntries() { return kEntries; }

}  // namespace murlengine::murllib
