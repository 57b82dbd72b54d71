// The ".3de" text writer of the tests.
#include "support/engine3d/effect_text.h"

#include <iconv.h>

#include <cstdio>
#include <stdexcept>

namespace omrtest {

namespace {

// "%g" keeps six significant digits and drops trailing zeros, so 2.0f gives "2", 0.1f gives "0.1"
// and 1234567 gives "1.23457e+06". A value that needs more digits does not read back exactly.
std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", double(v));
  return buffer;
}

}  // namespace

// Throws std::runtime_error when iconv does not know the code page or when it rejects the text, so
// a test cannot go on with half-converted bytes.
std::string ConvertUtf8(const std::string& utf8, const char* codePage) {
  iconv_t cd = iconv_open(codePage, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no such code page");
  // A character takes at least one byte in UTF-8 and at most two in CP936, so twice the source
  // size always holds the result. A code page with wider characters could need more room.
  std::string out(utf8.size() * 2 + 8, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t srcLeft = utf8.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // Closed before the result is checked, so the descriptor is also freed when the throw below is
  // taken.
  iconv_close(cd);
  if (r == size_t(-1)) throw std::runtime_error("text the code page cannot hold");
  // iconv lowers dstLeft by what it wrote, so the difference is the text's length. One three-byte
  // kana gives a 14-byte buffer with 12 bytes left, hence 2 bytes in CP936.
  out.resize(out.size() - dstLeft);
  return out;
}

std::string PositionItem(int frame, float x, float y, float z) {
  return "{" + std::to_string(frame) + ", " + Number(x) + ", " + Number(y) + ", " + Number(z) + "}";
}

// Reopens the shorter form by dropping its closing brace, so that form must end in exactly one
// "}". Frame 10 at 4, 5, 6 goes from "{10, 4, 5, 6}" to "{10, 4, 5, 6, mode}".
std::string PositionItem(int frame, float x, float y, float z, const char* mode) {
  std::string item = PositionItem(frame, x, y, z);
  item.pop_back();
  return item + ", " + mode + "}";
}

std::string PositionItem(int frame, float x, float y, float z, const char* mode, float a, float b) {
  std::string item = PositionItem(frame, x, y, z, mode);
  item.pop_back();
  return item + ", " + Number(a) + ", " + Number(b) + "}";
}

// A null mode leaves the third field out altogether: "{0, 1}" against "{30, 2, 線形}".
std::string ValueItem(int frame, float value, const char* mode) {
  std::string item = "{" + std::to_string(frame) + ", " + Number(value);
  if (mode) item += std::string(", ") + mode;
  return item + "}";
}

// Here the mode is not optional: it is appended unchecked and must not be null, unlike in
// ValueItem.
std::string TripleItem(int frame, float a, float b, float c, const char* mode) {
  return "{" + std::to_string(frame) + ", " + Number(a) + ", " + Number(b) + ", " + Number(c) +
         ", " + mode + "}";
}

// The text stays UTF-8 here and is converted as a whole in Bytes, so callers must not pass text
// that is already GBK.
EffectText& EffectText::Line(const std::string& utf8) {
  m_utf8 += utf8;
  m_utf8 += "\r\n";
  return *this;
}

EffectText& EffectText::LoopStart(int frame) {
  return Line("ループ開始フレーム = " + std::to_string(frame));
}

EffectText& EffectText::LoopEnd(int frame) {
  return Line("ループ終了フレーム = " + std::to_string(frame));
}

EffectText& EffectText::Object(const std::string& name, const std::vector<std::string>& entries) {
  Line("オブジェクト " + name + " = {");
  for (const std::string& entry : entries) Line("\t" + entry);
  return Line("}");
}

// Only stores the limit, so it may come before or after the lines it cuts, and the last call wins.
EffectText& EffectText::Cut(size_t bytes) {
  m_keep = bytes;
  return *this;
}

std::string EffectText::Bytes(const char* codePage) const {
  std::string bytes = ConvertUtf8(m_utf8, codePage);
  // The cut counts converted bytes, not characters, so it can split a two-byte GBK character. The
  // default limit of SIZE_MAX never cuts.
  if (bytes.size() > m_keep) bytes.resize(m_keep);
  return bytes;
}

std::vector<uint8_t> EffectText::Vector(const char* codePage) const {
  const std::string bytes = Bytes(codePage);
  return {bytes.begin(), bytes.end()};
}

// The entries go inside the braces that EffectText::Object writes. The position entry joins one
// item from each PositionItem overload, at the rising frames 0, 10 and 20, so that all three
// lengths stand in one list.
std::vector<std::string> FullObjectEntries() {
  return {
      "種類 = ポリゴンオブジェクト",
      "移動タイプ = ベジェ  // curves",
      "生成位置タイプ = 球",
      "生成距離 = 2.5",
      "位置 = " + PositionItem(0, 1, 2, 3) + ", " + PositionItem(10, 4, 5, 6, "没有") + ", " +
          PositionItem(20, 7, 8, 9, "球面線形", 0.5f, -0.5f),
      "尺寸リスト = " + ValueItem(0, 1) + ", " + ValueItem(30, 2, "線形"),
      "Ｘ尺寸リスト = " + ValueItem(5, 0.5f, "没有"),
      "Ｙ尺寸リスト = " + ValueItem(5, 1.5f),
      "回転リスト = " + TripleItem(0, 0, 90, 180, "球面線形"),
      "アルファリスト = " + ValueItem(0, 0) + ", " + ValueItem(15, 1),
      "乗算カラーリスト = " + TripleItem(0, 1, 0.5f, 0.25f, "線形"),
      "加算カラーリスト = " + TripleItem(3, 0.1f, 0.2f, 0.3f, "没有"),
      "; a comment line",
      "開始尺寸 = 2, 0.5",
      "終了Ｙ尺寸 = 3",
      "オフセットＺ = -1, 2",
      "テクスチャ = spark, \"unused\", 7",
      "ブレンドタイプ = スクリーン",
      "ポリゴン = \"Model\\Rock\"",
      "フレーム参照 = ターゲット [ 4 ]",
      "個数 = 12",
      "アルファフェードイン時間 = 1000",
      "テクスチャアニメ時間 = 500",
      "Ｘ軸自転角度 = 10, 20",
      "Ｚ軸公転距離 = 1.5, 2.5",
      "子フレーム = 40",
      "速度 = 3",
      "移動カーブ = 0.5, 0.25",
      "自由落下 = 1",
      "質量 = 2",
      "方向タイプ = エミッタ座標系",
      "方向 = 0, 1, 0",
      "姿勢タイプ = 移動＆飛行方向",
      "ターゲット名 = \"Hero\"",
      "エミッタ連動タイプ = 2",
      "受伤 = 5, 6, 7",
      "ソフトフォグエッジ = 0",
      "乱数の種 = 1234",
      "停止フレーム = 9",
      "子傾き２ = 1.5",
  };
}

// Keys lie five frames apart from 0, so three keys fall on frames 0, 5 and 10. The loop end stays
// at 100 whatever the count, so from the 22nd key on (frame 105) they lie beyond it.
EffectText LargeEffect(int objects, int keys) {
  auto list = [keys](const std::string& keyword, auto item) {
    std::string entry = keyword + " = ";
    for (int k = 0; k < keys; ++k) entry += (k ? ", " : "") + item(k * 5);
    return entry;
  };
  // Built once and shared: the objects differ only in their names.
  std::vector<std::string> entries = {
      list("位置リスト", [](int f) { return PositionItem(f, 1, 2, 3, "線形"); }),
      list("尺寸リスト", [](int f) { return ValueItem(f, 1.5f); }),
      list("Ｘ尺寸リスト", [](int f) { return ValueItem(f, 0.5f, "線形"); }),
      list("Ｙ尺寸リスト", [](int f) { return ValueItem(f, 2); }),
      list("回転リスト", [](int f) { return TripleItem(f, 0, 45, 90, "球面線形"); }),
      list("アルファリスト", [](int f) { return ValueItem(f, 0.75f); }),
      list("乗算カラーリスト", [](int f) { return TripleItem(f, 1, 0.5f, 0.25f, "線形"); }),
      list("加算カラーリスト", [](int f) { return TripleItem(f, 0.1f, 0.2f, 0.3f, "没有"); }),
      "速度 = 2, 0.5",
      "子フレーム = 30",
      "個数 = 20",
  };
  EffectText text;
  text.LoopStart(0).LoopEnd(100);
  for (int i = 0; i < objects; ++i) text.Object("Emitter" + std::to_string(i), entries);
  return text;
}

// Only the keyword needs converting, since the ASCII rest has the same bytes in GBK. The result is
// already GBK and bypasses EffectText, so it has bare "\n" line ends and no loop lines.
std::string EmptyEmittersText(int objects) {
  const std::string keyword = ConvertUtf8("オブジェクト");
  std::string text;
  for (int i = 0; i < objects; ++i) text += keyword + " Emitter" + std::to_string(i) + " = {}\n";
  return text;
}

}  // namespace omrtest
