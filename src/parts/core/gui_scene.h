// CGUIScene: one parts scene: its controller stack, message list, activities and the scene's
// own key-frame motion (two int lists and one text list).
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/gui_message_list.h"
#include "parts/core/motion_data_list.h"
#include "platform/file_image.h"

namespace partsengine {

class CActivityEngine;
class CActivityDataList;
class CGUIControllerStack;
class CLLPartsFactory;
class CSoundManager;

class CGUIScene {
 public:
  CGUIScene(CActivityEngine* activities, CSoundManager* sounds, CLLPartsFactory* factory);
  ~CGUIScene();

  // The controllers' frame, the scene's motion, the shake offset; last Flush of the messages.
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, int32_t& zCounter);
  bool SaveFlaggedBinary(fileimage::CFileImageMaker& out);
  bool SaveParts(fileimage::CFileImageMaker& out);
  bool LoadParts(int32_t version, fileimage::CFileImageAnalyser& in);

  CGUIMessageList& GetMessageList() { return m_messages; }

 private:
  bool m_motionPlaying = false;
  int32_t m_motionStep = 0;
  bool m_motionSkip = false;
  int32_t m_motionClock = 0;
  int32_t m_motionEnd = 0;
  CMotionDataList<int32_t> m_shakeX, m_shakeY;
  CMotionDataList<std::string> m_sounds;
  CGUIMessageList m_messages;
  CActivityDataList* m_activities = nullptr;
  CGUIControllerStack* m_stack = nullptr;
};

}  // namespace partsengine
