// The sound engine's component descriptor: creation, teardown, its start step, the volume store
// row and the NembSoundEngine library.
#include "sound/sound_components.h"

#include "iface/volume.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "sound/nemb_sound_engine.h"

namespace nemb {

namespace {

bool CreateStep(const ComponentContext&) { return CreateNembSoundEngine(); }

bool StartStep(IMainSystem*) {
  if (InitNembSoundEngine()) return true;
  return ErrorBox("%s", platform::Sys("サウンドエンジンの初期化に失敗しました。"));
}

void* AnswerVolumes() {
  CNembSoundEngine* engine = GetEngine();
  return engine ? static_cast<IVolumeValancer*>(&engine->Volumes()) : nullptr;
}

const GuidRow kRows[] = {{kGuidVolumeValancer, AnswerVolumes}};

}  // namespace

const ComponentDescriptor& NembSoundEngineComponent() {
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
