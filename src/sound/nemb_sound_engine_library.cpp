// The NembSoundEngine library's table: channel sets, low-level channels, sound information and
// group volumes of the sound engine. Without a sound object each function answers its neutral
// value and does nothing.
#include <cstdint>

#include "iface/library_slots.h"
#include "sound/nemb_sound_engine.h"
#include "sound/sound_components.h"

namespace nemb {

namespace {

using T = hll::Type;

// Looked up afresh on every call, since the engine can be deleted and Shutdown resets its sound
// object; a kept pointer would dangle. Null covers both a missing engine and one without sound.
CTeskSound* Sound() {
  CNembSoundEngine* engine = GetEngine();
  return engine ? engine->Sound() : nullptr;
}

// The list is part of the sound object, so the pointer is good only as long as that object and is
// not kept beyond the call.
CLowLevelChannelList* Low() {
  CTeskSound* sound = Sound();
  return sound ? &sound->LowLevel() : nullptr;
}

CHighLevelChannelList* High() {
  CTeskSound* sound = Sound();
  return sound ? &sound->HighLevel() : nullptr;
}

// A low-level operation on the channel number in the first argument.
#define OMR_LOW_BOOL(Name, Operation)                         \
  {                                                           \
    Name, T::kBool, {T::kInt}, [](intptr_t* a, intptr_t* r) { \
      CLowLevelChannelList* low = Low();                      \
      hll::SetBool(r, low && low->Operation(hll::Int(a, 0))); \
      return true;                                            \
    }                                                         \
  }
// Same shape for operations that answer a number; 0 stands in when there is no sound object.
// Operation is pasted in as a member name, so it must be a CLowLevelChannelList method callable
// with just the channel number.
#define OMR_LOW_INT(Name, Operation)                            \
  {                                                             \
    Name, T::kInt, {T::kInt}, [](intptr_t* a, intptr_t* r) {    \
      CLowLevelChannelList* low = Low();                        \
      hll::SetInt(r, low ? low->Operation(hll::Int(a, 0)) : 0); \
      return true;                                              \
    }                                                           \
  }

// Each entry gives the name, the result type, the argument types and a captureless lambda. The
// index and accessor used on a must agree with the argument list: in FadeChannel the third type is
// kFloat, so it is read with hll::Float(a, 2). The lambdas return true even when the operation
// fails; its outcome travels through r.
constexpr hll::Function kFunctions[] = {
    {"SetPlayInBackground",
     T::kVoid,
     {T::kBool},
     [](intptr_t* a, intptr_t*) {
       // Needs only the engine, not the sound object: the switch is stored in the engine and
       // handed to the changer when the sound is set up.
       if (CNembSoundEngine* engine = GetEngine()) engine->SetPlayInBackground(hll::Bool(a, 0));
       return true;
     }},
    {"GetFreeSetNumber",
     T::kInt,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CHighLevelChannelList* high = High();
       hll::SetInt(r, high ? high->GetFreeNumber(hll::Int(a, 0), hll::Int(a, 1)) : 0);
       return true;
     }},
    {"IsSetInUse",
     T::kInt,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CHighLevelChannelList* high = High();
       // The result type is kInt, so the yes or no is written as 1 or 0 with SetInt rather than
       // SetBool.
       hll::SetInt(r, high && high->IsInUse(hll::Int(a, 0)) ? 1 : 0);
       return true;
     }},
    {"SetSetOptions",
     T::kBool,
     {T::kInt, T::kInt, T::kBool},
     [](intptr_t* a, intptr_t* r) {
       CHighLevelChannelList* high = High();
       hll::SetBool(r, high && high->SetOptions(hll::Int(a, 0), hll::Int(a, 1), hll::Bool(a, 2)));
       return true;
     }},
    {"PlaySetSound",
     T::kBool,
     {T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       // The set number and name go to the sound object itself, the same PlayByName that
       // nemb::PlaySoundByName reaches.
       hll::SetBool(r, sound && sound->PlayByName(hll::Int(a, 0), hll::Text(a, 1)));
       return true;
     }},
    {"ReleaseSet",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CHighLevelChannelList* high = High();
       hll::SetBool(r, high && high->ReleaseChannels(hll::Int(a, 0)));
       return true;
     }},
    {"IsAnySetPlaying",
     T::kBool,
     {},
     [](intptr_t*, intptr_t* r) {
       CHighLevelChannelList* high = High();
       hll::SetBool(r, high && high->AnyPlaying());
       return true;
     }},
    {"GetFreeChannelNumber",
     T::kInt,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CLowLevelChannelList* low = Low();
       hll::SetInt(r, low ? low->GetFreeNumber(hll::Int(a, 0), hll::Int(a, 1)) : 0);
       return true;
     }},
    OMR_LOW_BOOL("IsChannelInUse", Exists),
    {"PrepareChannel",
     T::kBool,
     {T::kInt, T::kString, T::kBool},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       // Preparing takes a sound name besides the channel number, so it goes through the sound
       // object and not directly to the channel list.
       hll::SetBool(
           r, sound && sound->PrepareLowLevel(hll::Int(a, 0), hll::Text(a, 1), hll::Bool(a, 2)));
       return true;
     }},
    OMR_LOW_BOOL("ReleaseChannel", Release),
    {"PlayChannel",
     T::kBool,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       // Play also wants the volume changer, which the one-argument macros cannot pass, so this
       // entry is written out and starts from the sound object to reach both.
       hll::SetBool(r, sound && sound->LowLevel().Play(hll::Int(a, 0), sound->Changer()));
       return true;
     }},
    OMR_LOW_BOOL("StopChannel", Stop),
    OMR_LOW_BOOL("IsChannelPlaying", IsPlaying),
    {"SetChannelLoop",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CLowLevelChannelList* low = Low();
       hll::SetBool(r, low && low->SetLoop(hll::Int(a, 0), hll::Int(a, 1)));
       return true;
     }},
    OMR_LOW_INT("GetChannelLoop", GetLoop),
    OMR_LOW_BOOL("PauseChannel", Pause),
    OMR_LOW_BOOL("ResumeChannel", Resume),
    OMR_LOW_BOOL("IsChannelPaused", IsPaused),
    {"FadeChannel",
     T::kBool,
     {T::kInt, T::kInt, T::kFloat, T::kBool, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       // The five script arguments are passed on in their order, with the changer added at the end
       // as for PlayChannel.
       hll::SetBool(
           r, sound && sound->LowLevel().Fade(hll::Int(a, 0), hll::Int(a, 1), hll::Float(a, 2),
                                              hll::Bool(a, 3), hll::Int(a, 4), sound->Changer()));
       return true;
     }},
    OMR_LOW_BOOL("IsChannelFading", IsFading),
    OMR_LOW_BOOL("StopChannelFade", StopFade),
    {"SeekChannel",
     T::kBool,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CLowLevelChannelList* low = Low();
       hll::SetBool(r, low && low->Seek(hll::Int(a, 0), hll::Int(a, 1)));
       return true;
     }},
    OMR_LOW_INT("GetChannelPlayTime", GetPlayTime),
    OMR_LOW_INT("GetChannelTotalTime", GetTotalTime),
    OMR_LOW_INT("GetChannelGroup", GetGroup),
    {"IsSoundExist",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       hll::SetBool(r, sound && sound->Files().IsSoundExist(hll::Text(a, 0)));
       return true;
     }},
    {"GetSoundLength",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       // Asks by sound name, so no channel has to be prepared; 0 without a sound object.
       hll::SetInt(r, sound ? sound->Files().GetSoundLength(hll::Text(a, 0)) : 0);
       return true;
     }},
    {"GetSoundGroup",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       // Without a sound object the answer is 0, whatever default the file side would give for the
       // name.
       hll::SetInt(r, sound ? sound->Files().GetSoundGroupOrDefault(hll::Text(a, 0)) : 0);
       return true;
     }},
    {"GetGroupVolume",
     T::kFloat,
     {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CNembSoundEngine* engine = GetEngine();
       CVolumeChanger* changer = engine ? engine->Changer() : nullptr;
       // Three cases: without a changer the volume is the neutral 1.0; with a changer that is not
       // enabled it is 0.0, whatever the group's own volume; otherwise it is the changer's value
       // for the group.
       float volume = 1.0f;
       if (changer) volume = changer->Enabled() ? changer->GetGroupVolume(hll::Int(a, 0)) : 0.0f;
       hll::SetFloat(r, volume);
       return true;
     }},
    {"MulDiv1000",
     T::kInt,
     {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // 64-bit product, truncating division; a quotient past 32 bits keeps its low half.
       const int64_t product = int64_t(hll::Int(a, 0)) * int64_t(hll::Int(a, 1));
       // 1500 and 500 give 750000 / 1000 = 750; -1 and 1500 give -1, as the division drops the
       // fraction towards zero. 2000000000 and 2000 give 4000000000, which does not fit and comes
       // out as -294967296. The steps through unsigned types cut off the high half explicitly.
       hll::SetInt(r, int32_t(uint32_t(uint64_t(product / 1000))));
       return true;
     }},
    {"GetSoundNameByNumber",
     T::kBool,
     {T::kInt, T::kRefString},
     [](intptr_t* a, intptr_t* r) {
       CTeskSound* sound = Sound();
       std::string name;
       const bool found = sound && sound->Files().GetSoundNameByNumber(hll::Int(a, 0), name);
       // The output string is written on failure too, as empty, so the caller never mistakes its
       // old content for a name. A null string argument is skipped and the result still tells
       // whether the number was found.
       if (IString* out = hll::String(a, 1)) out->Set(found ? name.c_str() : "");
       hll::SetBool(r, found);
       return true;
     }},
};
// Both checks run at compile time, which the constexpr table allows. Adding or removing an entry
// means changing the 32 as well, so the table cannot change size unnoticed.
static_assert(hll::ValidTable(kFunctions));
static_assert(std::size(kFunctions) == 32);

#undef OMR_LOW_BOOL
#undef OMR_LOW_INT

// Refers to the table by the library's name; both are constants of static storage, so the
// reference handed out below stays valid for the whole run.
constexpr hll::LibraryTable kLibrary{"NembSoundEngine", kFunctions};

}  // namespace

const hll::LibraryTable& NembSoundEngineLibrary() { return kLibrary; }

// Passes the call to the table unchanged; the engine is looked up inside the chosen function, so
// dispatching before the engine exists is allowed and yields the neutral values.
bool NembSoundEngineDispatch(int function, intptr_t* arguments, intptr_t* result) {
  return kLibrary.Call(function, arguments, result);
}

}  // namespace nemb
