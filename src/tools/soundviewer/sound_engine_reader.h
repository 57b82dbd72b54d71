// CSoundEngine: the sound viewer's reader of the running sound engine. Each load copies every
// channel's state (under the channel lists' own locks) into rows with their group chains.
#pragma once

#include <vector>

#include "sound/channel_lists.h"
#include "tools/soundviewer/sound_data.h"

namespace dpsound {

class CSoundEngine {
 public:
  virtual ~CSoundEngine() = default;

  // Empties both lists, then fills them from the engine's sound object: low-level channels
  // (number order) into the first, the channel sets' channels into the second. Without an
  // engine or a sound object both stay empty.
  void Load(std::vector<CSoundData>& lowLevelRows, std::vector<CSoundData>& setRows);

 private:
  std::vector<SoundChannelInfo> m_records;
};

}  // namespace dpsound
