// The list of fuzz targets by name.
#include "harness/harness.h"

namespace omrfuzz {

// Builds the table that ties a target's name to the function that runs it. The vector is made
// afresh and returned by value on each call, so a caller may reorder or filter its copy without
// touching anyone else's. The names are distinct; keep them so, because a lookup by name could not
// tell two equal entries apart.
std::vector<Target> Targets() {
  // The runners are plain names here, so a new entry compiles only when its runner is declared in
  // harness.h or in something it includes.
  return {{"zpk", RunZpk},
          {"ex_binary", RunExBinary},
          {"ex_text", RunExText},
          {"program", RunProgram},
          {"start_ini", RunStartIni},
          {"stores", RunStores},
          {"qnt", RunQnt},
          {"bmp", RunBmp},
          {"png", RunPng},
          {"tga", RunTga},
          {"slk", RunSlk},
          {"wav", RunWav},
          {"ogg", RunOgg},
          {"parts", RunParts},
          {"parts_tree", RunPartsTree},
          {"parts_state", RunPartsState},
          {"parts_calls", RunPartsCalls},
          {"parts_construction", RunPartsConstruction},
          {"parts_markup", RunPartsMarkup},
          {"flat", RunFlat},
          {"flat_play", RunFlatPlay},
          {"resume", RunResume},
          {"group_file", RunGroupFile},
          {"ivex", RunIvex},
          {"movie_picture", RunMoviePicture},
          {"dcf", RunDcf},
          {"font_pack", RunFontPack},
          {"vm_run", RunVmRun},
          {"litp", RunLitp},
          {"adv_log", RunAdvLog},
          {"adv_scenes", RunAdvScenes},
          {"adv_source", RunAdvSource},
          {"vqr", RunVqr},
          {"prp", RunPrp},
          {"pol", RunPol},
          {"bone", RunBone},
          {"mot", RunMot},
          {"motion_state", RunMotionState},
          {"back_cg", RunBackCg},
          {"scene_state", RunSceneState},
          {"debug_a", RunDebugA},
          {"condition", RunCondition},
          {"debug_v", RunDebugV},
          {"registry_store", RunRegistryStore},
          {"ide_open_source", RunIdeOpenSource}};
}

}  // namespace omrfuzz
