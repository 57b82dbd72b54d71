// Seeds of the sound targets: WAV images in the layouts the reader meets (plain, extended fmt,
// a chunk before fmt, data before fmt, a data size past the end) and small Ogg Vorbis streams.
#include <string>
#include <vector>

#include "seeds/seed_folder.h"
#include "support/sound_writer.h"

namespace omrfuzz {

bool WriteSoundSeeds(const std::filesystem::path& root) {
  using omrtest::WavSpec;
  SeedFolder wav(root, "wav"), ogg(root, "ogg");
  const std::vector<uint8_t> stereo = omrtest::PcmBytes(omrtest::SinePcm(2, 22050, 64, 440.0));
  const std::vector<uint8_t> mono = omrtest::PcmBytes(omrtest::SinePcm(1, 8000, 40, 300.0));
  const struct {
    const char* name;
    WavSpec spec;
  } wavs[] = {
      {"stereo16", WavSpec().Format(2, 22050, 16).Pcm(stereo)},
      {"mono8",
       WavSpec().Format(1, 11025, 8).Pcm(std::vector<uint8_t>(mono.begin(), mono.begin() + 40))},
      {"fmt-extended", WavSpec().Format(1, 8000, 16).Pcm(mono).FmtSize(18)},
      {"chunk-before-fmt", WavSpec().Format(1, 8000, 16).Pcm(mono).ExtraChunk(6)},
      {"data-first", WavSpec().Format(1, 8000, 16).Pcm(mono).DataFirst()},
      {"data-size-past-end", WavSpec().Format(2, 22050, 16).Pcm(stereo).DataSizeField(1u << 20)},
  };
  for (const auto& w : wavs) wav.Add(w.name, omrtest::MakeWav(w.spec));

  const struct {
    const char* name;
    int channels, rate, frames;
  } oggs[] = {{"mono8000", 1, 8000, 400}, {"stereo22050", 2, 22050, 1500}};
  bool encoded = true;
  for (const auto& o : oggs) {
    const std::vector<uint8_t> image = omrtest::EncodeOgg(
        o.channels, o.rate, omrtest::SinePcm(o.channels, o.rate, o.frames, 500.0));
    if (image.empty()) {
      std::fprintf(stderr, "cannot encode the Ogg seed %s\n", o.name);
      encoded = false;
      continue;
    }
    ogg.Add(o.name, image);
  }
  return encoded && !wav.Failed() && !ogg.Failed();
}

}  // namespace omrfuzz
