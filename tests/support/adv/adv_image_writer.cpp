// Writers of the ADL and ADS images for tests and fuzz seeds.
#include "support/adv/adv_image_writer.h"

namespace omrtest {

namespace {

// Least significant byte first, whatever the host's order. The cast keeps the shift well defined
// for negative values: -99 is 0xFFFFFF9D and goes out as 9D FF FF FF.
void PutInt(std::vector<uint8_t>& out, int32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(uint32_t(value) >> (8 * k)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// A given count replaces only the number written; all the texts still follow. A count of 5 over
// one text therefore makes an image that promises more than it holds.
void PutTexts(std::vector<uint8_t>& out, const std::vector<std::string>& texts,
              std::optional<int32_t> count) {
  PutInt(out, count.value_or(int32_t(texts.size())));
  for (const std::string& text : texts) PutText(out, text);
}

void PutAdsText(std::vector<int>& out, const std::string& text) {
  // The cast fixes the sign on platforms where plain char is unsigned: byte 0x82 becomes -126, not
  // 130.
  for (char c : text) out.push_back(int(static_cast<signed char>(c)));
  out.push_back(0);
}

}  // namespace

std::vector<uint8_t> AdlImage::Bytes() const {
  std::vector<uint8_t> out;
  PutText(out, tag);
  PutInt(out, version);
  PutInt(out, entryCount.value_or(int32_t(entries.size())));
  for (const AdlEntry& entry : entries) {
    PutTexts(out, entry.lines, entry.lineCount);
    PutTexts(out, entry.sideTexts, entry.sideCount);
  }
  // Ending here drops the id as well, even when writeId is true.
  if (!writeEnabled) return out;
  out.push_back(enabled);
  if (writeId) PutInt(out, currentId);
  return out;
}

std::vector<int> AdlImage::Ints() const { return PackBytes(Bytes()); }

std::vector<int> PackBytes(std::vector<uint8_t> bytes) {
  // Rounds the size up to a multiple of four, 5 bytes to 8 while 4 stay 4, so the loop below can
  // read i + 3 without a check. The tag "ADL" with its NUL packs to 0x004C4441.
  bytes.resize((bytes.size() + 3) / 4 * 4, 0);
  std::vector<int> ints;
  for (size_t i = 0; i < bytes.size(); i += 4)
    ints.push_back(int(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                       uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24));
  return ints;
}

std::vector<int> AdsImage::Values() const {
  std::vector<int> out(header.begin(), header.end());
  // Only this count can be made to disagree with the content; the message, element and list counts
  // below are the real sizes.
  out.push_back(sceneCount.value_or(int32_t(scenes.size())));
  for (const AdsScene& scene : scenes) {
    out.push_back(scene.id);
    PutAdsText(out, scene.name);
    out.push_back(int(scene.messages.size()));
    for (const AdsMessage& message : scene.messages) {
      out.push_back(int(message.elements.size()));
      for (const AdsElement& element : message.elements) {
        out.insert(out.end(), std::begin(element.head), std::end(element.head));
        PutAdsText(out, element.text);
        out.insert(out.end(), std::begin(element.values), std::end(element.values));
      }
    }
    out.insert(out.end(), std::begin(scene.values), std::end(scene.values));
    out.push_back(int(scene.firstList.size()));
    out.insert(out.end(), scene.firstList.begin(), scene.firstList.end());
    out.push_back(int(scene.secondList.size()));
    out.insert(out.end(), scene.secondList.begin(), scene.secondList.end());
  }
  return out;
}

AdsScene RichScene(int32_t id) {
  AdsScene scene;
  scene.id = id;
  scene.name = "scene\x82\xa0";  // a double-byte character: bytes above 0x7F
  for (int m = 0; m < 2; ++m) {
    AdsMessage message;
    // Message 0 gets one element and message 1 two, so a reader that mixes up the counts is
    // noticed.
    for (int e = 0; e <= m; ++e) {
      AdsElement element;
      // The numbers tell where a value came from: id 2, message 1, element 1 gives 211, 212, 213.
      for (int k = 0; k < 3; ++k) element.head[k] = id * 100 + m * 10 + e + k;
      element.text = "line " + std::to_string(m) + "." + std::to_string(e);
      for (int k = 0; k < 16; ++k) element.values[k] = -k * (e + 1);
      message.elements.push_back(element);
    }
    scene.messages.push_back(message);
  }
  scene.messages.push_back({});  // a message without elements
  for (int k = 0; k < 5; ++k) scene.values[k] = 10 * id + k;
  scene.firstList = {1, -2, 300000};
  // The lowest 32-bit value, to show that the full range survives.
  scene.secondList = {int32_t(0x80000000)};
  return scene;
}

}  // namespace omrtest
