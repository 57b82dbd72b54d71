// Reading the sound engine's channel lists into viewer rows.
#include "tools/soundviewer/sound_engine_reader.h"

#include "sound/nemb_sound_engine.h"

namespace dpsound {

// Turns the running engine's channel records into viewer rows, split into two lists by each
// record's kind. Both lists are emptied before the engine is looked up, so rows of an earlier load
// never outlive it.
void CSoundEngine::Load(std::vector<CSoundData>& lowLevelRows, std::vector<CSoundData>& setRows) {
  lowLevelRows.clear();
  setRows.clear();
  m_records.clear();
  auto engine = Lookup<CNembSoundEngine>();
  CTeskSound* sound = engine ? engine->Sound() : nullptr;
  if (!sound) return;
  sound->LowLevel().GetChannelInfo(m_records);
  sound->HighLevel().GetChannelInfo(m_records);
  for (const SoundChannelInfo& record : m_records) {
    CSoundData row;
    row.m_lowLevel = record.kind != 0;
    row.m_number = record.number;
    row.m_name = record.name;
    row.m_category = record.group;
    row.m_playing = record.playing != 0;
    row.m_volume = record.volume;
    row.m_position = record.playTime;
    row.m_length = record.totalTime;
    // Needs m_category set first: the chain starts from that group, and a group above 5 may be
    // replaced there.
    row.BuildGroupChain(&engine->Tree());
    (row.m_lowLevel ? lowLevelRows : setRows).push_back(std::move(row));
  }
}

}  // namespace dpsound
