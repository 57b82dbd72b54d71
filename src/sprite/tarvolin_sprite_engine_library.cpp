// The TarvolinSpriteEngine library's table (entry i serves the function declared at position i)
// and the sprite engine's component descriptor. Each handler is one call into the engine.
#include <cstdint>
#include <iterator>

#include "iface/library_slots.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "sprite/tesk_engine.h"

namespace tarvolin {

namespace {

using T = hll::Type;

// Asked anew on every call, because the global engine can be replaced or deleted between calls;
// null while there is none.
CTeskEngine* Engine() { return GetTeskEngine(); }

// Kept in its place in the order; writes nothing.
bool NoOperation(intptr_t*, intptr_t*) { return true; }

// Reads three consecutive arguments from slot 0 and keeps the low byte of each, so 256 becomes 0
// and -1 becomes 255. The fourth component is fixed at 255.
CTextSpriteProperty::Colour ColourOf(const intptr_t* a) {
  return {uint8_t(hll::Int(a, 0)), uint8_t(hll::Int(a, 1)), uint8_t(hll::Int(a, 2)), 255};
}

// A handler that runs only with an engine and otherwise leaves the result untouched.
#define WITH_ENGINE(body)            \
  [](intptr_t* a, intptr_t* r) {     \
    (void)a;                         \
    (void)r;                         \
    if (CTeskEngine* e = Engine()) { \
      (void)e;                       \
      body;                          \
    }                                \
    return true;                     \
  }

// Callers reach an entry by its position, so a new function goes at the end and a retired one
// keeps its place. The type list must agree with the slots the handler reads: a {kFloat} entry
// reads hll::Float(a, 0). The body is a single macro argument, so a comma in it has to stand
// inside parentheses, while semicolons may join statements as in entry 14. Without an engine a
// WITH_ENGINE handler still returns true, so the call itself does not fail.
constexpr hll::Function kFunctions[] = {
    /* 0 */ {"Update", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, UpdateFrame() ? 1 : 0))},
    /* 1 */
    {"SetFontType", T::kVoid, {T::kInt}, WITH_ENGINE(e->TextProperty().m_type = hll::Int(a, 0))},
    /* 2 */
    {"SetFontSize", T::kVoid, {T::kInt}, WITH_ENGINE(e->TextProperty().m_size = hll::Int(a, 0))},
    /* 3 */
    {"SetFontColor",
     T::kVoid,
     {T::kInt, T::kInt, T::kInt},
     WITH_ENGINE(e->TextProperty().m_colour = ColourOf(a))},
    /* 4 */
    {"SetBoldWeight",
     T::kVoid,
     {T::kFloat},
     WITH_ENGINE(e->TextProperty().m_bold = hll::Float(a, 0))},
    /* 5 */
    {"SetEdgeWeight",
     T::kVoid,
     {T::kFloat},
     WITH_ENGINE(e->TextProperty().m_edge = hll::Float(a, 0))},
    /* 6 */
    {"SetEdgeColor",
     T::kVoid,
     {T::kInt, T::kInt, T::kInt},
     WITH_ENGINE(e->TextProperty().m_edgeColour = ColourOf(a))},
    /* 7 */
    {"GetTextWidth",
     T::kInt,
     {T::kString, T::kRefInt},
     WITH_ENGINE(hll::SetInt(r, MeasureTextWidth(hll::Text(a, 0), hll::IntRef(a, 1))))},
    /* 8 */ {"GetFPS", T::kFloat, {}, WITH_ENGINE(hll::SetFloat(r, e->FrameCounter().GetFPS()))},
    /* 9 */
    {"BeginTransition",
     T::kInt,
     {T::kInt},
     WITH_ENGINE(hll::SetInt(r, e->BeginTransition(hll::Int(a, 0))))},
    /* 10 */
    {"UpdateTransition",
     T::kInt,
     {T::kFloat},
     WITH_ENGINE(hll::SetInt(r, UpdateTransition(hll::Float(a, 0))))},
    /* 11 */ {"EndTransition", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, EndTransition()))},
    /* 12 */
    {"SetRenderMode",
     T::kInt,
     {T::kInt},
     WITH_ENGINE(hll::SetInt(r, SetRenderMode(hll::Int(a, 0))))},
    /* 13 */ {"GetRenderMode", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_renderMode))},
    /* 14 */
    {"SetScreenOffset",
     T::kVoid,
     {T::kInt, T::kInt},
     WITH_ENGINE(e->Model().m_offsetX = hll::Int(a, 0); e->Model().m_offsetY = hll::Int(a, 1))},
    /* 15 */
    {"SetSnapshotEnabled",
     T::kInt,
     {T::kInt},
     WITH_ENGINE(hll::SetInt(r, e->SetSnapshotEnabled(hll::Bool(a, 0))))},
    /* 16 */ {"IsSnapshotEnabled", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_snapshotEnabled))},
    /* 17 */ {"TakeSnapshot", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->TakeSnapshot()))},
    /* 18 */ {"WaitFrame", T::kVoid, {}, WITH_ENGINE(WaitFrame())},
    /* 19 */
    {"SetFramePacing", T::kVoid, {T::kInt}, WITH_ENGINE(SetFramePacing(hll::Bool(a, 0)))},
    /* 20 */ {"IsFramePacing", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_pacing))},
    /* 21 */ {"SetIdleSleep", T::kVoid, {T::kInt}, WITH_ENGINE(e->m_idleSleep = hll::Bool(a, 0))},
    /* 22 */ {"IsIdleSleep", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_idleSleep))},
    /* 23 */ {"SetSkipSwitchA", T::kVoid, {T::kInt}, WITH_ENGINE(e->m_skipA = hll::Bool(a, 0))},
    /* 24 */ {"GetSkipSwitchA", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_skipA))},
    /* 25 */ {"SetSkipSwitchB", T::kVoid, {T::kInt}, WITH_ENGINE(e->m_skipB = hll::Bool(a, 0))},
    /* 26 */
    {"SetSkipEveryFrame", T::kVoid, {T::kInt}, WITH_ENGINE(e->m_skipAll = hll::Bool(a, 0))},
    /* 27 */ {"GetSkipSwitchB", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_skipB))},
    /* 28 */ {"SetNeverSkip", T::kVoid, {T::kInt}, WITH_ENGINE(e->m_neverSkip = hll::Bool(a, 0))},
    /* 29 */ {"GetNeverSkip", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_neverSkip))},
    /* 30 */ {"GetWorkingSetMB", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_workingSet))},
    /* 31 */ {"GetPeakWorkingSetMB", T::kInt, {}, WITH_ENGINE(hll::SetInt(r, e->m_workingSetPeak))},
    /* 32 */ {"GetReserved", T::kInt, {}, [](intptr_t*, intptr_t* r) {
                // Written without WITH_ENGINE, so the result is set to 0 even when there is no
                // engine.
                hll::SetInt(r, 0);
                return true;
              }},
    /* 33 */ {"Reserved33", T::kVoid, {}, NoOperation},
    /* 34 */ {"Reserved34", T::kVoid, {}, NoOperation},
};
// Checked at compile time, so a table that breaks the rules of ValidTable does not build.
static_assert(hll::ValidTable(kFunctions));
// Positions 0 to 34 make 35 entries. Adding or dropping one stops the build until this number is
// changed too, but two swapped entries would pass this count.
static_assert(std::size(kFunctions) == 35);

#undef WITH_ENGINE

// Succeeds even when the engine could not be allocated; the start step then reports it, since
// InitTeskEngine returns false without an engine.
bool CreateStep(const ComponentContext& context) { return CreateTeskEngine(context.supplier); }

// The argument is not used because CTeskEngine::Init asks GetMainSystem itself.
bool StartStep(IMainSystem*) { return InitTeskEngine(); }

// The answer already carries a reference, added in CTeskEngine::QueryInterface, which the receiver
// gives back with Release. It is null while no engine exists.
void* AnswerManager() { return QueryInterface(kGuidDrawD3DPluginManager); }
const GuidRow kSupplierRows[] = {{kGuidDrawD3DPluginManager, AnswerManager}};

}  // namespace

// The table is built on the first call and lives until the program ends, so its address can be
// kept, as the component descriptor does.
const hll::LibraryTable& TarvolinSpriteEngineLibrary() {
  static const hll::LibraryTable s_table{"TarvolinSpriteEngine", kFunctions};
  return s_table;
}

// Takes the same function number as the position in kFunctions, and goes through the same table as
// the descriptor, so both routes reach the same handlers.
bool TarvolinSpriteEngineDispatch(int function, intptr_t* arguments, intptr_t* result) {
  return TarvolinSpriteEngineLibrary().Call(function, arguments, result);
}

const ComponentDescriptor& TeskEngineComponent() {
  // Static like the descriptor, so the addresses in it stay valid after the function returns.
  // Calling TarvolinSpriteEngineLibrary here makes sure that the table exists first.
  static const hll::LibraryTable* const s_libraries[] = {&TarvolinSpriteEngineLibrary()};
  // LetGoTeskEngine is a step apart from DeleteTeskEngine: it gives up the plug-in registry and
  // the surface lookup while the engine object lives on.
  static const ComponentDescriptor s_descriptor{
      "TeskEngine", CreateStep,    DeleteTeskEngine, {StartOrder::kSpriteEngine, StartStep},
      {},           kSupplierRows, s_libraries,      LetGoTeskEngine};
  return s_descriptor;
}

}  // namespace tarvolin
