// PartsEngine rows of the GUI message queue (the first message of the main scene's queue) and of
// part tags.
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Lets a script read the message at the front of the main scene's queue, drop it, and read or set
// part tags. The getters leave the queue alone, so a script reads what it needs and then calls
// PopMessage to reach the next message. Sender, tag, kind and argument count come from the pointer
// fetched here, looked up anew in each call and tested for null; the argument values are asked of
// the engine or the main scene by index.
const CGUIMessage* First() { return MainScene().GetMessageList().GetFirst(); }

// Numbers 61-73.
constexpr hll::Function kRows[] = {
    {"ClearMessages",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       // Both queues are emptied, although PopMessage and First work on the main scene's alone.
       Engine().GetSubScene().GetMessageList().DeleteAllAndClear();
       MainScene().GetMessageList().DeleteAllAndClear();
       return true;
     }},
    {"PopMessage",
     T::kVoid,
     {},
     [](intptr_t*, intptr_t*) {
       MainScene().GetMessageList().RemoveFirst();
       return true;
     }},
    {"GetMessageSender",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       const CGUIMessage* message = First();
       hll::SetInt(r, message ? message->GetSender() : 0);
       return true;
     }},
    {"GetMessageSenderTag",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       const CGUIMessage* message = First();
       // No message answers -1 here, while sender, kind and argument count answer 0.
       hll::SetInt(r, message ? message->GetTag() : -1);
       return true;
     }},
    {"GetPartsTag",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // FindParts keeps this a pure query: asking for the tag of an unused number answers -1 and
       // makes no part.
       CGUIComponent* part = FindParts(hll::Int(a, 0));
       hll::SetInt(r, part ? part->GetModel().m_tag : -1);
       return true;
     }},
    {"GetMessageKind",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       const CGUIMessage* message = First();
       hll::SetInt(r, message ? message->GetKind() : 0);
       return true;
     }},
    {"GetMessageArgCount",
     T::kInt,
     {},
     [](intptr_t*, intptr_t* r) {
       const CGUIMessage* message = First();
       hll::SetInt(r, message ? message->GetArgCount() : 0);
       return true;
     }},
    {"GetMessageArgType",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetInt(r, Engine().GetMessageArgType(hll::Int(a, 0)));
       return true;
     }},
    {"GetMessageArgInt",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetInt(r, Engine().GetMessageArgInt(hll::Int(a, 0)));
       return true;
     }},
    {"GetMessageArgFloat",
     T::kFloat,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetFloat(r, Engine().GetMessageArgFloat(hll::Int(a, 0)));
       return true;
     }},
    {"GetMessageArgBool",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, Engine().GetMessageArgBool(hll::Int(a, 0)));
       return true;
     }},
    {"GetMessageArgString",
     T::kVoid,
     {T::kInt, T::kRefString},
     [](intptr_t* a, intptr_t*) {
       if (IString* out = hll::String(a, 1))
         out->Set(MainScene().GetMessageString(hll::Int(a, 0)).c_str());
       return true;
     }},
    {"SetPartsTag",
     T::kVoid,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // GetParts makes a missing part, so tagging the unused number 5 creates part 5; 0 and below
       // do nothing.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0))) part->GetModel().m_tag = hll::Int(a, 1);
       return true;
     }},
};

}  // namespace

// The order of the rows gives the numbers: GetPartsTag, at index 4, is 61 + 4 = 65.
std::span<const hll::Function> MessageRows() { return kRows; }

}  // namespace partsengine::partslib
