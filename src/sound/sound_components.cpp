// The sound engine's component descriptor: creation, teardown, its start step, the volume store
// row and the NembSoundEngine library.
#include "sound/sound_components.h"

#include "iface/sound_channel_sets.h"
#include "iface/volume_valancer.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "sound/nemb_sound_engine.h"

namespace nemb {

namespace {

// Connects the sound engine to the component system through one descriptor, which carries the
// steps to create, start and delete the engine, two interfaces answered by GUID, and the script
// library. Both answers ask GetEngine at the time of the call and give null while there is no
// engine. Channel set calls are forwarded to the engine's current sound object.
bool CreateStep(const ComponentContext&) { return CreateNembSoundEngine(); }

bool StartStep(IMainSystem*) {
  if (InitNembSoundEngine()) return true;
  return ErrorBox("%s", platform::Sys("サウンドエンジンの初期化に失敗しました。"));
}

void* AnswerVolumes() {
  CNembSoundEngine* engine = GetEngine();
  // The cast to the interface comes before the conversion to void*, which keeps only an address:
  // the receiver must cast back to exactly this type.
  return engine ? static_cast<IVolumeValancer*>(&engine->Volumes()) : nullptr;
}

// The high-level channel list of the started engine; the answer outlives a restart of the engine.
class ChannelSets : public ISoundChannelSets {
 public:
  bool SetOptions(int32_t set, int32_t minimumInterval, bool multi) override {
    CTeskSound* sound = Started();
    return sound && sound->HighLevel().SetOptions(set, minimumInterval, multi);
  }
  bool ReleaseChannels(int32_t set) override {
    CTeskSound* sound = Started();
    return sound && sound->HighLevel().ReleaseChannels(set);
  }
  bool PlayByName(int32_t set, const char* name) override {
    CTeskSound* sound = Started();
    return sound && sound->PlayByName(set, name);
  }
  bool PlayMemory(int32_t set, const void* data, int32_t size, int32_t startMs) override {
    CTeskSound* sound = Started();
    return sound && sound->PlayMemoryOnSet(set, data, size, startMs);
  }

 private:
  // Looked up on each call and not cached, so an object handed out earlier follows the engine that
  // exists now. Without an engine or its sound object, the calls above return false.
  static CTeskSound* Started() {
    CNembSoundEngine* engine = GetEngine();
    return engine ? engine->Sound() : nullptr;
  }
};

void* AnswerChannelSets() {
  // One stateless object serves every caller, so its address stays valid until program exit. Only
  // the engine is checked here; its sound object may still be null.
  static ChannelSets s_sets;
  return GetEngine() ? static_cast<ISoundChannelSets*>(&s_sets) : nullptr;
}

// The compiler cannot check these pairs: each function must return the interface its GUID stands
// for.
const GuidRow kRows[] = {{kGuidVolumeValancer, AnswerVolumes},
                         {kGuidSoundChannelSets, AnswerChannelSets}};

}  // namespace

const ComponentDescriptor& NembSoundEngineComponent() {
  // Static, so the array lives as long as the descriptor built from it. Both are initialised on
  // the first call, which avoids depending on the initialisation order of other source files.
  static const hll::LibraryTable* const s_libraries[] = {&NembSoundEngineLibrary()};
  static const ComponentDescriptor s_descriptor{"NembSoundEngine",
                                                CreateStep,
                                                DeleteNembSoundEngine,
                                                {StartOrder::kSoundEngine, StartStep},
                                                kRows,
                                                {},
                                                s_libraries};
  return s_descriptor;
}

}  // namespace nemb
