// One loaded FLAT animation held in memory and shared read-only by everything that plays it: the
// header values, the root timeline with its layers and keys, and the library of named pictures,
// sounds, nested timelines, stop motions and emitters. flat_reader.h describes the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "iface/surface.h"
#include "parts/sprites/flat/flat_emitter_data.h"
#include "parts/sprites/flat/flat_object.h"
#include "parts/sprites/flat/flat_reader.h"
#include "platform/memory.h"

namespace fileimage {
class CFileImageAnalyser;
}
class IDecodeCG;

namespace partsengine {

class CFlatData;

// A library or query name as the maps compare it: each '/' becomes a backslash, except the byte
// after a lead byte 0x81-0xFE, which is copied unchanged.
std::string NormaliseFlatName(std::string_view name);

/* ===== keys ===== */

class CFlatKeyData : public CFlatObject {
 public:
  // 0 graphic, 1 sound, 2 script.
  virtual int32_t GetKind() const = 0;
};

// Every drawable field of a graphic key, with its default.
struct FlatGraphicState {
  float m_x = 0, m_y = 0;
  float m_scaleX = 1, m_scaleY = 1;
  float m_rotateX = 0, m_rotateY = 0, m_rotateZ = 0;  // degrees
  int32_t m_sourceX = 0, m_sourceY = 0, m_sourceWidth = 0, m_sourceHeight = 0;
  int32_t m_pivotX = 0, m_pivotY = 0;
  int32_t m_originMode = 1;
  bool m_flipVertical = false, m_flipHorizontal = false;
  int32_t m_multiplyR = 255, m_multiplyG = 255, m_multiplyB = 255;
  int32_t m_addR = 0, m_addG = 0, m_addB = 0;
  int32_t m_drawFilter = 0;  // 0 keeps the parent's
  int32_t m_textureFilter = 1;
  int32_t m_alpha = 255;
};

class CFlatKeyDataGraphic : public CFlatKeyData, public FlatGraphicState {
 public:
  CFlatKeyDataGraphic() = default;
  // A particle's key: the state with source rectangle 0 and origin mode 1.
  explicit CFlatKeyDataGraphic(const FlatGraphicState& particle);
  int32_t GetKind() const override { return 0; }
  // Every field.
  void Set(const FlatGraphicState& state) { static_cast<FlatGraphicState&>(*this) = state; }
  // Positions are int32 below version 5 and float32 from it.
  bool Read(fileimage::CFileImageAnalyser& in, int32_t version);
  // The fewest bytes a key of the version takes in a file.
  static int64_t GetRecordSize(int32_t version);

  std::string m_name;  // never read from a file
};

class CFlatKeyDataSound : public CFlatKeyData {
 public:
  int32_t GetKind() const override { return 1; }
  std::string m_soundName;  // empty from a file: the layer's library name is the sound
};

class CFlatKeyDataScript : public CFlatKeyData {
 public:
  int32_t GetKind() const override { return 2; }
  // Tagged fields up to tag 0: 1 jump frame, 2 stop, 3 label; other tags carry nothing.
  bool Read(fileimage::CFileImageAnalyser& in);

  int32_t m_jumpFrame = -1;  // -1: none
  bool m_stop = false;
  std::string m_label;
};

/* ===== layers and timelines ===== */

class CFlatLayerData : public CFlatObject {
 public:
  static constexpr int32_t kGraphic = 3;
  static constexpr int32_t kSound = 4;
  static constexpr int32_t kScript = 5;

  // The five fields, then the keys of the layer's type; the keys are taken from the budget (the
  // first form from a budget of its own).
  bool Read(fileimage::CFileImageAnalyser& in, int32_t version);
  bool Read(fileimage::CFileImageAnalyser& in, int32_t version, CFlatReadBudget& budget);
  void Clear();
  // The root sound layer: type 4, no library name, frames 0 to 0, one sound key at 0.
  bool InitRootSoundLayer();
  // The frame of the first script key (ascending frames) with this non-empty label; -1.
  int32_t FindLabel(std::string_view label) const;

  // Key count 0 .. m_graphicKeys.size() - 1 covers frames m_startFrame on.
  const CFlatKeyDataGraphic* GetGraphicKey(int32_t index) const;
  const CFlatKeyDataSound* FindSoundKey(int32_t frame) const;
  const CFlatKeyDataScript* FindScriptKey(int32_t frame) const;

  int32_t m_type = 0;
  std::string m_layerName;
  std::string m_libraryName;
  int32_t m_startFrame = 0;
  int32_t m_frameCount = 0;
  std::vector<RefPtr<CFlatKeyDataGraphic>> m_graphicKeys;
  std::map<int32_t, RefPtr<CFlatKeyDataSound>> m_soundKeys;
  std::map<int32_t, RefPtr<CFlatKeyDataScript>> m_scriptKeys;

 private:
  bool ReadGraphicKeys(fileimage::CFileImageAnalyser& in, int32_t version, CFlatReadBudget& budget);
  bool ReadSoundKeys(fileimage::CFileImageAnalyser& in, CFlatReadBudget& budget);
  bool ReadScriptKeys(fileimage::CFileImageAnalyser& in, CFlatReadBudget& budget);
};

class CFlatTimeLineData : public CFlatObject {
 public:
  // Nested timelines deeper than this count as one sprite layer.
  static constexpr int32_t kMaxNesting = 32;

  // The layers and their keys are taken from the budget (the first form from one of its own).
  bool Read(fileimage::CFileImageAnalyser& in, int32_t version);
  bool Read(fileimage::CFileImageAnalyser& in, int32_t version, CFlatReadBudget& budget);
  // Appends the root sound layer, which plays the FLAT's sound-effect file at frame 0.
  bool AddRootSoundLayer();
  // The sprite layers the timeline needs: 1 per graphic layer, or the count of the nested
  // timeline it names; saturates at INT32_MAX.
  int32_t CountZ(const CFlatData& data) const;

  std::vector<RefPtr<CFlatLayerData>> m_layers;
  int32_t m_endFrame = -1;  // -1 without layers
};

/* ===== library records ===== */

class CFlatStopMotionData : public CFlatObject {
 public:
  // Play modes.
  static constexpr int32_t kOnce = 0, kLoop = 1, kPingPong = 2, kFirstOnly = 3;

  // Fails for frames per picture of 0 or less.
  bool Read(fileimage::CFileImageAnalyser& in);

  std::string m_firstName;
  int32_t m_framesPerPicture = 1;
  int32_t m_playMode = kOnce;
};

/* ===== the animation ===== */

class CFlatData : public CFlatObject {
 public:
  CFlatData() = default;

  // Parses a whole file image; false on the first bad field (the object is then half filled and
  // only good for releasing). Pictures decode through the main system's decoder.
  bool Read(const void* image, int64_t size);
  // Header values 0, z count 1, scrambling off, every record released. The information text
  // stays.
  void Clear();
  // Built at the first call and kept.
  const std::string& GetInfoText();

  bool HasImage(std::string_view name) const { return FindImage(name) != nullptr; }
  bool HasSound(std::string_view name) const { return FindSound(name) != nullptr; }
  bool HasTimeLine(std::string_view name) const { return FindTimeLine(name) != nullptr; }
  bool HasStopMotion(std::string_view name) const { return FindStopMotion(name) != nullptr; }
  bool HasEmitter(std::string_view name) const { return FindEmitter(name) != nullptr; }
  // No reference is added for the caller.
  ICGSurface* FindImage(std::string_view name) const;
  IMemory* FindSound(std::string_view name) const;
  CFlatTimeLineData* FindTimeLine(std::string_view name) const;
  CFlatStopMotionData* FindStopMotion(std::string_view name) const;
  CFlatEmitterData* FindEmitter(std::string_view name) const;
  bool IsMipmapped(ISurface* surface) const;
  // A stop motion answers its first picture's size; the outputs stay without a picture.
  void GetImageSize(std::string_view name, int32_t& width, int32_t& height) const;
  void GetCGNames(std::vector<std::string>& names) const;
  void GetSoundNames(std::vector<std::string>& names) const;
  // The first labelled script key over the root timeline's layers; -1.
  int32_t FindLabelFrame(std::string_view label) const;
  // A copy of the bytes under the name (replacing one of that name); false for no bytes.
  bool AddSoundEntry(const std::string& name, const void* bytes, int64_t size);

  // After a failed read: the budget bound the file met, if that is why it failed.
  CFlatReadBudget::Bound GetRefusedBound() const { return m_budget.GetRefused(); }
  // Where the file came from (a loose path or an archive entry), for messages about it.
  const std::string& GetFileName() const { return m_fileName; }
  void SetFileName(const std::string& name) { m_fileName = name; }

  int32_t GetVersion() const { return m_version; }
  int32_t GetZCount() const { return m_zCount; }
  bool IsScrambled() const { return m_scrambled; }
  CFlatTimeLineData* GetRootTimeLine() const { return m_root.get(); }
  const std::map<std::string, RefPtr<ICGSurface>>& GetImages() const { return m_images; }
  const std::map<std::string, RefPtr<IMemory>>& GetSounds() const { return m_sounds; }

  int32_t m_framesPerSecond = 0;
  float m_frameDuration = 0;  // seconds
  int32_t m_viewWidth = 0, m_viewHeight = 0;
  float m_cameraDistance = 0;  // metres
  float m_viewWidthMetres = 0;
  float m_pixelsPerMetre = 0, m_metresPerPixel = 0;
  int32_t m_partsWidth = 0, m_partsHeight = 0;

 private:
  bool ReadChunk(fileimage::CFileImageAnalyser& in);
  bool ReadHeaderV1(fileimage::CFileImageAnalyser& in);
  bool ReadHeaderV2(fileimage::CFileImageAnalyser& in);
  void DeriveHeader();
  bool ReadLibraryList(fileimage::CFileImageAnalyser& in);
  bool ReadLibraryEntry(fileimage::CFileImageAnalyser& in, IDecodeCG* decoder);
  bool AddLibraryEntry(int32_t type, const std::string& name, const uint8_t* data, int64_t size,
                       IDecodeCG* decoder);
  bool AddImage(const std::string& name, const uint8_t* data, int64_t size, IDecodeCG* decoder);
  // A timeline of this file's version from stored bytes (packed from version 4), taken from the
  // file's budget; null.
  RefPtr<CFlatTimeLineData> ReadTimeLine(const uint8_t* data, int64_t size);
  bool NameIsTaken(std::string_view name) const;
  std::string MakeInfoText() const;

  int32_t m_version = 0;
  int32_t m_zCount = 1;
  bool m_scrambled = false;
  CFlatReadBudget m_budget;  // what the rest of the file being read may unpack and hold
  RefPtr<CFlatTimeLineData> m_root;
  std::map<std::string, RefPtr<ICGSurface>> m_images;
  std::map<ISurface*, int32_t> m_mipmaps;
  std::map<std::string, RefPtr<IMemory>> m_sounds;
  std::map<std::string, RefPtr<CFlatTimeLineData>> m_timeLines;
  std::map<std::string, RefPtr<CFlatStopMotionData>> m_stopMotions;
  std::map<std::string, RefPtr<CFlatEmitterData>> m_emitters;
  std::string m_infoText;
  bool m_infoBuilt = false;
  std::string m_fileName;
};

}  // namespace partsengine
