// The audio device that never opens.
#include "platform/host/audio_device.h"

namespace host {
namespace {

class NullAudioDevice : public AudioDevice {
 public:
  bool Open(AudioSource*) override { return false; }
  void Close() override {}
  bool IsOpen() const override { return false; }
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace host
