// The folder the seeds of one fuzz target go to, and the writers of the seed sets that live in
// their own files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace omrfuzz {

// The seeds of one target: <root>/<target>/.
class SeedFolder {
 public:
  SeedFolder(const std::filesystem::path& root, const char* target) : m_folder(root / target) {
    std::filesystem::create_directories(m_folder);
  }
  void Add(const std::string& name, const std::vector<uint8_t>& input) {
    std::ofstream out(m_folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write %s\n", (m_folder / name).c_str());
      m_failed = true;
    }
  }
  // A seed that could not be made.
  void Fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", m_folder.c_str(), why.c_str());
    m_failed = true;
  }
  bool Failed() const { return m_failed; }

 private:
  std::filesystem::path m_folder;
  bool m_failed = false;
};

// Each writes the seeds of its targets under root; false when one cannot be written.
bool WritePictureSeeds(const std::filesystem::path& root);  // qnt, bmp, png, tga, slk
bool WriteSoundSeeds(const std::filesystem::path& root);    // wav, ogg
bool WritePartsSeeds(const std::filesystem::path& root);    // parts
bool WriteMovieSeeds(const std::filesystem::path& root);    // ivex, movie_picture
bool WriteCGTextSeeds(const std::filesystem::path& root);   // dcf, font_pack
// parts_tree
bool WritePartsTreeSeeds(const std::filesystem::path& root);
// parts_state
bool WritePartsStateSeeds(const std::filesystem::path& root);
// parts_calls
bool WritePartsCallsSeeds(const std::filesystem::path& root);
bool WriteMurlCallsSeeds(const std::filesystem::path& root);
// parts_construction
bool WritePartsConstructionSeeds(const std::filesystem::path& root);
// parts_markup
bool WritePartsMarkupSeeds(const std::filesystem::path& root);
// text_edit
bool WriteTextEditSeeds(const std::filesystem::path& root);
// flat
bool WriteFlatSeeds(const std::filesystem::path& root);
bool WriteFlatPlaySeeds(const std::filesystem::path& root);
// vm_run
bool WriteVmRunSeeds(const std::filesystem::path& root);
// litp
bool WriteEngine3DSeeds(const std::filesystem::path& root);
bool WriteEffectSeeds(const std::filesystem::path& root);  // effect_3de
// adv_log, adv_scenes
bool WriteAdvSeeds(const std::filesystem::path& root);
// debug_a
bool WriteDebugASeeds(const std::filesystem::path& root);
// condition
bool WriteConditionSeeds(const std::filesystem::path& root);
// debug_v
bool WriteDebugVSeeds(const std::filesystem::path& root);
// registry_store
bool WriteRegistryStoreSeeds(const std::filesystem::path& root);
bool WriteIdeOpenSourceSeeds(const std::filesystem::path& root);
bool WriteLogViewerPositionSeeds(const std::filesystem::path& root);

}  // namespace omrfuzz
