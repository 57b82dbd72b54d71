// The typed lookup: each interface names its GUID and its reference rule once, next to its
// declaration, and Lookup<I> answers in a type that states that rule.
#pragma once

#include "platform/interface.h"

/*
 * Every row answered by a lookup follows one of three rules, and Lookup<I> answers accordingly:
 *
 * - Owned: the row adds a reference for the caller. The answer is a RefPtr<I> that releases it
 *   (Detach hands the reference to a member that releases it itself).
 * - Kept: an object of the main system itself (its windows, timer, ini, paths, debug mode...).
 *   The main system outlives every component, so the answer is a plain I* that may be kept.
 * - Borrowed: an object of another component, answered without a reference; it may go before
 *   the asker. The answer's type has no name, so only `auto` holds it: a local or a condition
 *   (`if (auto x = Lookup<I>(s))`), never a member. It is neither copied nor moved. get() hands
 *   the pointer to a call within the scope; keeping that pointer is the keeper's own promise
 *   that it goes before the object does.
 *
 * A source is anything with `void* GetInterface(const GUID&)` (the main system, the component
 * supplier, the VM); a null source answers null. The caller names only the type, so a GUID can
 * never be read as the wrong interface. A component's own object that no GUID names is reached
 * through Lookup<T>() with a row that names the function answering it.
 */

enum class LookupRule { kOwned, kKept, kBorrowed };

// Specialised for each type a lookup answers, next to the type's declaration.
template <class T>
struct LookupRow;

// A type without a row cannot be looked up.
template <class T>
concept HasLookupRow = requires {
  LookupRow<T>::kRule;
};

// The row of an interface answered by GUID.
template <const GUID& G, LookupRule R>
struct GuidLookupRow {
  static constexpr const GUID& kGuid = G;
  static constexpr LookupRule kRule = R;
};
template <const GUID& G>
using OwnedRow = GuidLookupRow<G, LookupRule::kOwned>;
template <const GUID& G>
using KeptRow = GuidLookupRow<G, LookupRule::kKept>;
template <const GUID& G>
using BorrowedRow = GuidLookupRow<G, LookupRule::kBorrowed>;

// The row of a component's object that a function answers instead of a GUID.
template <auto Answer, LookupRule R>
struct GlobalLookupRow {
  static constexpr auto kAnswer = Answer;
  static constexpr LookupRule kRule = R;
};
template <auto Answer>
using BorrowedGlobalRow = GlobalLookupRow<Answer, LookupRule::kBorrowed>;

namespace lookup_detail {

template <class T>
auto Borrow(T* p) {
  // Local to this function: the type cannot be named, so it cannot be a member's type.
  class CBorrowed {
   public:
    explicit CBorrowed(T* pointer) : m_p(pointer) {}
    CBorrowed(const CBorrowed&) = delete;
    CBorrowed& operator=(const CBorrowed&) = delete;

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

   private:
    T* m_p;
  };
  return CBorrowed(p);
}

template <class T, LookupRule R>
auto Answer(T* p) {
  if constexpr (R == LookupRule::kOwned)
    return RefPtr<T>::Adopt(p);
  else if constexpr (R == LookupRule::kKept)
    return p;
  else
    return Borrow(p);
}

}  // namespace lookup_detail

template <HasLookupRow I, class Source>
auto Lookup(Source* source) {
  using Row = LookupRow<I>;
  I* p = source ? static_cast<I*>(source->GetInterface(Row::kGuid)) : nullptr;
  return lookup_detail::Answer<I, Row::kRule>(p);
}

template <HasLookupRow T>
auto Lookup() {
  using Row = LookupRow<T>;
  return lookup_detail::Answer<T, Row::kRule>(Row::kAnswer());
}
