// Generated movies for the movie sprite's tests, seeds and benchmarks: two flat pictures, white
// (Y'CbCr 235, 128, 128) at 0 ms and black (16, 128, 128) later, optionally with a sound track,
// written into a folder under a game path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/path_resolver.h"
#include "support/ivex_writer.h"
#include "support/movie_bit_writer.h"

namespace omrtest {

inline IvexSpec WhiteThenBlackMovie(uint16_t width, uint16_t height, uint32_t blackAtMs,
                                    uint32_t durationMs, std::vector<uint8_t> sound = {}) {
  IvexSpec spec;
  spec.Size(width, height);
  spec.duration = durationMs;
  spec.sound = std::move(sound);
  spec.Intra(FlatIntraPicture(0, width, height, 235, 128, 128));
  spec.Intra(FlatIntraPicture(blackAtMs, width, height, 16, 128, 128));
  return spec;
}

// Writes the bytes as folder/name and answers the file's game path.
inline std::string WriteMovieFile(const std::filesystem::path& folder, const std::string& name,
                                  const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return platform::HostToGamePath(path.string());
}

}  // namespace omrtest
