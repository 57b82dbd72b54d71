// The typed lookup: each rule's answer type, its references and a null source.
#include "iface/lookup.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "iface/graph_engine.h"
#include "iface/main_system.h"
#include "iface/services.h"
#include "vm/vm_interface.h"

namespace {

inline constexpr GUID kGuidCounted = MakeGUID("{6B1F0C2E-3A4D-4E5F-8A6B-7C8D9E0F1A2B}");
inline constexpr GUID kGuidPlain = MakeGUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

// Counts its references; the source below answers it as a row that adds one does.
class ICounted : public IInterface {
 public:
  int AddRef() override { return ++m_count; }
  int Release() override { return --m_count; }
  int m_count = 1;
};

class IPlain {
 public:
  int m_value = 7;
};

// A component's own object that a function answers instead of a GUID.
class CComponent {};
CComponent* AnswerComponent();

}  // namespace

template <>
struct LookupRow<ICounted> : OwnedRow<kGuidCounted> {};
template <>
struct LookupRow<IPlain> : BorrowedRow<kGuidPlain> {};

namespace {

CComponent g_component;
CComponent* AnswerComponent() { return &g_component; }

class CSource {
 public:
  void* GetInterface(const GUID& guid) {
    ++m_asked;
    if (guid == kGuidCounted) {
      m_counted.AddRef();
      return static_cast<ICounted*>(&m_counted);
    }
    return guid == kGuidPlain ? &m_plain : nullptr;
  }
  ICounted m_counted;
  IPlain m_plain;
  int m_asked = 0;
};

}  // namespace

template <>
struct LookupRow<CComponent> : BorrowedGlobalRow<&AnswerComponent> {};

namespace {

template <class T>
using Answer = decltype(Lookup<T>(static_cast<CSource*>(nullptr)));

// The answer's type states the rule of each real row, too.
static_assert(
    std::is_same_v<decltype(Lookup<ITimer>(static_cast<IMainSystem*>(nullptr))), ITimer*>);
static_assert(std::is_same_v<decltype(Lookup<IGraphEngine>(static_cast<IMainSystem*>(nullptr))),
                             RefPtr<IGraphEngine>>);
static_assert(std::is_same_v<Answer<ICounted>, RefPtr<ICounted>>);
static_assert(!HasLookupRow<int> && !HasLookupRow<IInterface>);

// A borrowed answer lives in a local or a condition only: it has no name to declare a member
// with, and it can be neither copied, moved nor assigned into one.
template <class B>
constexpr bool kOnlyLocal =
    !std::is_default_constructible_v<B> && !std::is_copy_constructible_v<B> &&
    !std::is_move_constructible_v<B> && !std::is_copy_assignable_v<B> &&
    !std::is_move_assignable_v<B> && !std::is_pointer_v<B>;
static_assert(kOnlyLocal<Answer<IPlain>>);
static_assert(kOnlyLocal<decltype(Lookup<IVM>(static_cast<IMainSystem*>(nullptr)))>);
static_assert(kOnlyLocal<decltype(Lookup<CComponent>())>);

TEST(LookupTest, OwnedAnswerHoldsExactlyTheReferenceTheRowAdded) {
  CSource source;
  {
    RefPtr<ICounted> first = Lookup<ICounted>(&source);
    ASSERT_EQ(first.get(), &source.m_counted);
    EXPECT_EQ(source.m_counted.m_count, 2);
    {
      auto second = Lookup<ICounted>(&source);
      EXPECT_EQ(source.m_counted.m_count, 3);
    }
    EXPECT_EQ(source.m_counted.m_count, 2);
  }
  EXPECT_EQ(source.m_counted.m_count, 1);
  // Detach hands the row's reference on: nothing is released.
  ICounted* kept = Lookup<ICounted>(&source).Detach();
  EXPECT_EQ(source.m_counted.m_count, 2);
  kept->Release();
  EXPECT_EQ(source.m_counted.m_count, 1);
}

TEST(LookupTest, BorrowedAnswerPointsAtTheObjectWithoutReference) {
  CSource source;
  if (auto plain = Lookup<IPlain>(&source)) {
    EXPECT_EQ(plain.get(), &source.m_plain);
    EXPECT_EQ(plain->m_value, 7);
    EXPECT_EQ(&*plain, &source.m_plain);
  } else {
    ADD_FAILURE() << "no answer";
  }
  EXPECT_EQ(source.m_counted.m_count, 1);
  auto component = Lookup<CComponent>();
  EXPECT_EQ(component.get(), &g_component);
}

TEST(LookupTest, NullSourceAnswersNullUnderEveryRuleWithoutAsking) {
  CSource* none = nullptr;
  EXPECT_FALSE(Lookup<ICounted>(none));
  EXPECT_FALSE(Lookup<IPlain>(none));
  EXPECT_EQ(Lookup<ITimer>(static_cast<IMainSystem*>(nullptr)), nullptr);
  EXPECT_FALSE(Lookup<IVM>(static_cast<IMainSystem*>(nullptr)));
}

}  // namespace
