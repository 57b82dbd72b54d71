// CVolumeChanger: group factors to buffer volumes.
#include "sound/volume_changer.h"

#include <algorithm>
#include <vector>

#include "sound/sound_channel.h"

void CVolumeChanger::OnVolume(int32_t group, int32_t volume) {
  // Divided, not multiplied by 0.01f: the factor is the float nearest the percent, so 80 gives
  // 0.8 and not 0.79999995.
  m_groups[group].factor = float(volume) / 100.0f;
  // Every channel is recomputed, as the changed group may be an ancestor of any channel's group.
  ApplyAll();
}

// The factor is kept beside the flag, so unmuting brings back the volume set before or during the
// mute.
void CVolumeChanger::OnMute(int32_t group, bool mute) {
  m_groups[group].mute = mute;
  ApplyAll();
}

void CVolumeChanger::Apply(CSoundChannel* channel) {
  if (channel) channel->Player()->Fade(0, ComputeChannelVolume(channel), false, -1);
}

void CVolumeChanger::ApplyAll() {
  // Before a pool is set the change is only recorded; it takes effect when a channel's volume is
  // next computed.
  if (!m_pool) return;
  m_pool->ForEach([](CVolumeChanger* changer, CSoundChannel* channel) { changer->Apply(channel); },
                  this);
}

float CVolumeChanger::Factor(int group) const {
  // find is used because operator[] would add an entry. A group that was never set counts as full
  // volume.
  auto it = m_groups.find(group);
  if (it == m_groups.end()) return 1.0f;
  return it->second.mute ? 0.0f : it->second.factor;
}

// Walks from the group up to 0 or -1, then multiplies. With group 5 under 2 under 0 and factors
// 1.0, 0.5 and 0.8 the result is 0.4. One muted group in the chain silences everything below it.
float CVolumeChanger::GetGroupVolume(int group) {
  std::vector<int> chain;
  for (int n = group; n != 0;) {
    // Stops when parents form a circle, which would otherwise loop forever.
    if (std::find(chain.begin(), chain.end(), n) != chain.end()) break;
    chain.push_back(n);
    if (!m_tree) break;
    n = m_tree->GetParentGroup(n);
    if (n == -1) break;
  }
  float result = Factor(0);
  for (int n : chain) result *= Factor(n);
  return result;
}

float CVolumeChanger::ComputeChannelVolume(CSoundChannel* channel) {
  if (!channel) return 1.0f;
  const int group = channel->m_group;
  // One of the two enable flags is enough for sound; with both off every channel computes to 0.
  const float g = Enabled() ? GetGroupVolume(group) : 0.0f;
  float v = channel->m_volume * g * (m_tree ? m_tree->GetInternalVolume(group) : 1.0f);
  // The movie volume applies only to a streaming channel that has no sound name.
  if (channel->IsStreaming() && channel->m_name.empty())
    v *= m_tree ? m_tree->GetMovieVolume() : 1.0f;
  return v;
}
