// The text dump of the parts model and its loader from EX definitions.
#include <string>

#include "data/ex_reader_interface.h"
#include "parts/core/gui_model.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/string_wrapper.h"

namespace partsengine {

using platform::Sys;

namespace {

// The six link fields: dump key and EX key in one table.
struct LinkKey {
  // WriteText and LoadEX both walk this table, so a link added here is dumped and loaded without
  // further code. The order of the entries is the order of the lines in the dump.
  const char* key;
  int32_t CGUIModel::*field;
};
const LinkKey kLinkKeys[] = {
    {"アルファクリッパー", &CGUIModel::m_alphaClipper},
    {"オンカーソル表示連動", &CGUIModel::m_onCursorShowLink},
    {"スクロールＸ座標連動", &CGUIModel::m_scrollXLink},
    {"スクロールＹ座標連動", &CGUIModel::m_scrollYLink},
    {"スクロールアルファ連動", &CGUIModel::m_scrollAlphaLink},
    {"チェックボックス表示連動", &CGUIModel::m_checkBoxShowLink},
};

// The on/off keys stored as "== 1".
struct FlagKey {
  // Used for loading. WriteText has its own line for each of these flags, so a new flag needs an
  // entry here and a line there, under the same key.
  const char* key;
  bool CGUIModel::*field;
};
const FlagKey kFlagKeys[] = {
    {"表示", &CGUIModel::m_show},
    {"メッセージウィンドウ表示連動", &CGUIModel::m_messageWindowLink},
    {"ミップマップ", &CGUIModel::m_mipmap},
    {"クリック許可", &CGUIModel::m_clickAllowed},
    {"オンカーソル透過", &CGUIModel::m_onCursorTransparent},
    {"ドラッグ", &CGUIModel::m_drag},
    {"マウスカーソルピクセル判定", &CGUIModel::m_pixelHit},
    {"座標をレートとして認識する", &CGUIModel::m_positionAsRate},
};

// Entry i belongs to m_timeReset[i + 1]. Slot 0 has no key, so the dump leaves it out and loading
// leaves it as it was.
const char* const kTimeResetKeys[] = {"時間初期化許可／通常", "時間初期化許可／オン",
                                      "時間初期化許可／ダウン"};

// Reads through a reader that may be missing: every value is then 0 or "".
class Definitions {
 public:
  Definitions(IEXReader* reader, const std::string& prefix) : m_reader(reader), m_prefix(prefix) {}

  // Joins prefix and key with a dot: prefix "A" and key "表示" give "A.表示", the key having gone
  // through Sys. The callers use c_str() of the temporary result, which lives until their call to
  // the reader is over.
  std::string Name(const char* key) const { return m_prefix + "." + Sys(key); }
  int32_t Int(const char* key) const { return m_reader ? m_reader->GetInt(Name(key).c_str()) : 0; }
  int32_t ArrayInt(const char* key, int32_t i) const {
    return m_reader ? m_reader->GetArrayInt(Name(key).c_str(), i) : 0;
  }
  float ArrayFloat(const char* key, int32_t i) const {
    return m_reader ? m_reader->GetArrayFloat(Name(key).c_str(), i) : 0.0f;
  }
  std::string String(const char* key) const {
    if (!m_reader) return {};
    // The reader fills a wrapper object rather than returning text. The wrapper ends with this
    // function, so the text is handed back as a std::string.
    common::CStringWrapper out("");
    m_reader->GetString(Name(key).c_str(), &out);
    return out.Text();
  }

 private:
  IEXReader* m_reader;
  // Held by reference, so the prefix string must outlive this object. LoadEX meets this by keeping
  // the object local to the call.
  const std::string& m_prefix;
};

}  // namespace

bool CGUIModel::WriteText(const std::string& indent, std::string& out,
                          const NameOfNumber& nameOf) const {
  // Lines are appended with the caller's indent and a CR LF end. out is not cleared, so a caller
  // can collect several dumps in one string.
  auto line = [&](const std::string& text) { out += indent + text + "\r\n"; };
  auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  line(FormatString(Sys("座標 = [%f, %f, %d]"), double(m_x), double(m_y), m_z));
  line(FormatString(Sys("原点座標モード = %d"), m_originMode));
  line(FormatString(Sys("表示 = %d"), int(m_show)));
  line(FormatString(Sys("メッセージウィンドウ表示連動 = %d"), int(m_messageWindowLink)));
  line(FormatString(Sys("アルファ = %d"), m_alpha));
  line(FormatString(Sys("加算色 = [%d, %d, %d]"), m_addColor[0], m_addColor[1], m_addColor[2]));
  line(FormatString(Sys("乗算色 = [%d, %d, %d]"), m_multiplyColor[0], m_multiplyColor[1],
                    m_multiplyColor[2]));
  line(FormatString(Sys("描画フィルタ = %d"), m_drawFilter));
  line(FormatString(Sys("拡大縮小 = [%f, %f]"), double(m_scaleX), double(m_scaleY)));
  line(FormatString(Sys("回転 = [%f, %f, %f]"), double(m_rotation[0]), double(m_rotation[1]),
                    double(m_rotation[2])));
  line(FormatString(Sys("マージン = [%d, %d, %d, %d]"), m_margins[0], m_margins[1], m_margins[2],
                    m_margins[3]));
  // Links are held as numbers but dumped as names in quotes. nameOf is tested first because
  // calling an empty std::function throws; without it each link is dumped as "".
  for (const LinkKey& link : kLinkKeys)
    line(std::string(Sys(link.key)) + " = " + quoted(nameOf ? nameOf(this->*link.field) : ""));
  line(FormatString(Sys("テクスチャフィルタリング = %d"), m_textureFiltering));
  line(FormatString(Sys("ミップマップ = %d"), int(m_mipmap)));
  line(FormatString(Sys("跳过倍率 = %d"), m_skipRate));
  line(FormatString(Sys("クリック許可 = %d"), int(m_clickAllowed)));
  line(FormatString(Sys("オンカーソル透過 = %d"), int(m_onCursorTransparent)));
  line(FormatString(Sys("ドラッグ = %d"), int(m_drag)));
  line(FormatString(Sys("マウスカーソルピクセル判定 = %d"), int(m_pixelHit)));
  line(FormatString(Sys("座標をレートとして認識する = %d"), int(m_positionAsRate)));
  // Index 2 is the on-cursor sound and 3 the click sound. The normal sound at index 1 has no line
  // here and no key in LoadEX.
  line(std::string(Sys("オンカーソル効果音 = ")) + quoted(m_soundNames[2]));
  line(std::string(Sys("クリック効果音 = ")) + quoted(m_soundNames[3]));
  for (size_t i = 0; i < 3; ++i)
    line(std::string(Sys(kTimeResetKeys[i])) + FormatString(" = %d", m_timeReset[i + 1]));
  return true;
}

// Values missing from the definition do not keep the defaults of the class: without a reader alpha
// becomes 0, not 255, and both scales 0, not 1. Tag, parent, children and motion lists are not
// touched.
bool CGUIModel::LoadEX(int32_t /*version*/, IEXReader* reader, const std::string& prefix,
                       const NumberOfName& numberOf) {
  Definitions ex(reader, prefix);
  m_x = ex.ArrayFloat("座標", 0);
  m_y = ex.ArrayFloat("座標", 1);
  m_z = ex.ArrayInt("座標", 2);
  m_originMode = ex.Int("原点座標モード");
  m_alpha = ex.Int("アルファ");
  for (int32_t i = 0; i < 3; ++i) m_addColor[size_t(i)] = ex.ArrayInt("加算色", i);
  for (int32_t i = 0; i < 3; ++i) m_multiplyColor[size_t(i)] = ex.ArrayInt("乗算色", i);
  m_drawFilter = ex.Int("描画フィルタ");
  m_scaleX = ex.ArrayFloat("拡大縮小", 0);
  m_scaleY = ex.ArrayFloat("拡大縮小", 1);
  for (int32_t i = 0; i < 3; ++i) m_rotation[size_t(i)] = ex.ArrayFloat("回転", i);
  for (int32_t i = 0; i < 4; ++i) m_margins[size_t(i)] = ex.ArrayInt("マージン", i);
  // The reverse of the dump: each name is turned back into a number by numberOf. Without that
  // function all six links become 0.
  for (const LinkKey& link : kLinkKeys)
    this->*link.field = numberOf ? numberOf(ex.String(link.key)) : 0;
  m_textureFiltering = ex.Int("テクスチャフィルタリング");
  m_skipRate = ex.Int("跳过倍率");
  // Exactly 1 turns a flag on; 0, 2 or a missing key turns it off.
  for (const FlagKey& flag : kFlagKeys) this->*flag.field = ex.Int(flag.key) == 1;
  m_soundNames[2] = ex.String("オンカーソル効果音");
  m_soundNames[3] = ex.String("クリック効果音");
  for (size_t i = 0; i < 3; ++i) m_timeReset[i + 1] = ex.Int(kTimeResetKeys[i]);
  // The fields above are assigned directly, so one mark at the end stands for all of them.
  m_changed = true;
  return true;
}

}  // namespace partsengine
