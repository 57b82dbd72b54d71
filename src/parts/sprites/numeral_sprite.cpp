// CNumeralSprite: the characters of a number, their pictures and layout, the leading-zero rule,
// and the record, dump and EX keys.
#include "parts/sprites/numeral_sprite.h"

#include <algorithm>

#include "data/ex_reader_holder.h"
#include "parts/core/cg_name_format.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

namespace {

// Index 0-9 digits, 10 minus, 11 comma; the full-width ones go through the code page.
constexpr const char* kHalfWidth[CNumeralSprite::kCharacterCount] = {"0", "1", "2", "3", "4", "5",
                                                                     "6", "7", "8", "9", "-", ","};
constexpr const char* kFullWidth[CNumeralSprite::kCharacterCount] = {
    "０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "－", "，"};

// Widths and offsets are summed in 64 bits and brought back here, so an oversized total stops at
// the int32 limit instead of wrapping to the other sign.
int32_t Clamp32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

// The definition can stay out of the header because the lambdas that instantiate this private
// template are all in this source file.
template <typename Apply>
void CNumeralSprite::ForEachCharacter(Apply apply) {
  for (CLLSprite* sprite : m_characters.Get()) apply(*sprite);
}

/* ===== characters ===== */

/* The magnitude is taken in 64 bits, so the most negative int32 keeps its digits. The digits
 * are collected least significant first and reversed at the end. */
void CNumeralSprite::MakeCharacterIndices(int32_t value, std::vector<int32_t>& indices) const {
  // The list is the caller's and is overwritten, so Build and SetShow can reuse one vector without
  // allocating each time. With commas on and a digit count of 6, -1234 is collected as 4 3 2 comma
  // 1 0 0 minus and comes out as -001,234.
  indices.clear();
  uint64_t magnitude = value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value);
  int32_t digits = 0;
  auto digit = [&](int32_t d) {
    // The comma goes in just before the digit that opens a new group of three, so none is ever
    // left at the front: 123 gets none, 1234 gets one.
    if (m_comma && digits > 0 && digits % 3 == 0) indices.push_back(kCommaIndex);
    indices.push_back(d);
    ++digits;
  };
  // The body runs once even for 0, so the row has at least one character; Build's spacing sum
  // relies on that.
  do {
    digit(int32_t(magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  // Padding goes through the same lambda as the real digits, so commas also fall between leading
  // zeros. A count below the number's own length adds nothing and cuts nothing.
  const int32_t wanted = std::min(m_digits, kMaxBuiltDigits);
  while (digits < wanted) digit(0);
  // The minus is added after the padding and does not count as a digit, so it ends up in front of
  // the leading zeros.
  if (value < 0) indices.push_back(kMinusIndex);
  std::reverse(indices.begin(), indices.end());
}

// Gives one handle the picture for a character index from 0 to 11, by display type. A false return
// makes Build release the sprite, so the character takes up no width.
bool CNumeralSprite::LoadCharacter(CLLSprite& sprite, int32_t index) {
  switch (m_displayType) {
    case 0:
      return sprite.LoadCG(FormatCGName(m_name, index));
    case 1: {
      // The piece starts where the widths before it end: with widths 10, 12 and 9, index 2 is cut
      // from x 22 with width 9. Changing one width therefore shifts every later character on the
      // strip.
      int64_t x = 0;
      for (int32_t i = 0; i < index; ++i) x += m_widths[size_t(i)];
      return sprite.LoadCGRect(m_name, CRect(Clamp32(x), 0, m_widths[size_t(index)], 65535));
    }
    case 2:
      // CreateText is given only the string, so the style has to be set on the engine before each
      // text is made.
      ApplyCharPropertyToSpriteEngine(m_engine, m_style);
      return sprite.CreateText(m_fullWidth ? platform::Sys(kFullWidth[index]) : kHalfWidth[index]);
    default:
      return false;
  }
}

/* A character whose picture cannot be made stays in the row with size 0. The row is what a
 * build from nothing makes; handles whose index and picture settings are unchanged, and whose
 * sprite the map still shows, keep their picture instead of loading it again. */
void CNumeralSprite::Build() {
  MakeCharacterIndices(m_value, m_indices);
  // A changed picture counter means the old pictures are out of date even where the index is the
  // same. Emptying the list makes the kept test below fail for every position.
  if (m_builtPictures != m_pictures) m_built.clear();
  m_characters.Truncate(m_indices.size());
  int64_t width = 0;
  int32_t height = 0;
  for (size_t i = 0; i < m_indices.size(); ++i) {
    if (i == m_characters.Get().size()) m_characters.Add(new CLLSprite(m_engine));
    CLLSprite& sprite = *m_characters.Get()[i];
    // Positions are compared from the front. Going from 120 to 121 reloads only the last
    // character, while 99 to 100 reloads the whole row because it grows by one.
    const bool kept = i < m_built.size() && m_built[i] == m_indices[i] && sprite.IsMapped();
    if (!kept && !LoadCharacter(sprite, m_indices[i])) sprite.ReleaseSprite();
    width += sprite.GetWidth();
    height = std::max(height, sprite.GetHeight());
  }
  // Both records are written only after the loop, since the loop still compares against what the
  // previous build left.
  m_built = m_indices;
  m_builtPictures = m_pictures;
  // Spacing lies between characters only: three of width 20 with spacing -2 give 60 - 4 = 56.
  width += int64_t(m_spacing) * (int64_t(m_indices.size()) - 1);
  m_width = Clamp32(width), m_height = height;
  m_changed = true;
}

/* ===== settings ===== */

void CNumeralSprite::SetCGName(const std::string& pattern) {
  // The type is part of the test because the same name under type 1 means a strip to be cut, not a
  // pattern.
  if (pattern == m_name && m_displayType == 0) return;
  m_name = pattern, m_displayType = 0;
  // The counter must move before Build, which otherwise keeps each picture whose index has not
  // changed.
  ++m_pictures;
  Build();
}

void CNumeralSprite::SetCGNameWithWidths(const std::string& name,
                                         const std::vector<int32_t>& widths) {
  // Only a list of exactly twelve widths can count as unchanged; a shorter or longer one always
  // leads to a rebuild.
  if (name == m_name && m_displayType == 1 && widths.size() == m_widths.size() &&
      std::equal(widths.begin(), widths.end(), m_widths.begin()))
    return;
  m_name = name, m_displayType = 1;
  // Clearing first keeps widths of an earlier, longer list from staying behind a short one.
  m_widths.fill(0);
  std::copy_n(widths.begin(), std::min(widths.size(), m_widths.size()), m_widths.begin());
  ++m_pictures;
  Build();
}

void CNumeralSprite::SetCharProperty(const CCharSpriteProperty& style) {
  if (style == m_style && m_displayType == 2) return;
  m_style = style, m_displayType = 2;
  ++m_pictures;
  Build();
}

void CNumeralSprite::SetDisplayType(int32_t type) {
  // The cast turns negative types into large numbers, so one comparison refuses both ends. The new
  // type works with the name, widths and style already held.
  if (type == m_displayType || uint32_t(type) > 2) return;
  m_displayType = type;
  ++m_pictures;
  Build();
}

// The picture counter stays put, so a build after a new value loads only the positions whose
// character differs.
void CNumeralSprite::SetValue(int32_t value) {
  m_value = value;
  Build();
}

void CNumeralSprite::SetFullWidth(bool on) {
  if (on == m_fullWidth) return;
  m_fullWidth = on;
  ++m_pictures;
  Build();
}

void CNumeralSprite::SetCommaDisplay(bool on) {
  if (on == m_comma) return;
  // Commas change which characters stand in the row, not how they look, so the picture counter is
  // left alone and matching positions keep their pictures.
  m_comma = on;
  Build();
}

void CNumeralSprite::SetCharSpacing(int32_t spacing) {
  if (spacing == m_spacing) return;
  // Spacing enters the stored total width, so a build is needed even though no picture changes.
  m_spacing = spacing;
  Build();
}

void CNumeralSprite::SetDigitCount(int32_t count) {
  if (count == m_digits) return;
  // The count is stored without the upper limit, which applies only when the row is made.
  m_digits = count < 1 ? 0 : count;
  Build();
}

void CNumeralSprite::SetLeadingZerosShown(bool shown) {
  if (shown == m_leadingZeros) return;
  // The characters keep their present visibility until the next SetShow, which is where this flag
  // is applied.
  m_leadingZeros = shown;
  m_changed = true;
}

void CNumeralSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  const CRect area(x, y, width, height);
  if (area == m_area) return;
  m_area = area;
  m_changed = true;
}

void CNumeralSprite::GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  x = m_area.m_x, y = m_area.m_y, width = m_area.m_width, height = m_area.m_height;
}

/* ===== drawing state ===== */

void CNumeralSprite::SetZ(int32_t z) {
  ForEachCharacter([z](CLLSprite& s) { s.SetZ(z); });
}

void CNumeralSprite::SetAlpha(int32_t alpha) {
  ForEachCharacter([alpha](CLLSprite& s) { s.SetAlpha(alpha); });
}

void CNumeralSprite::SetDrawFilter(int32_t filter) {
  ForEachCharacter([filter](CLLSprite& s) { s.SetDrawFilter(filter); });
}

void CNumeralSprite::SetAlphaClipper(int32_t number) {
  ForEachCharacter([number](CLLSprite& s) { s.SetAlphaClipper(number); });
}

void CNumeralSprite::SetTextureFilter(int32_t filter, bool mipmap) {
  ForEachCharacter([=](CLLSprite& s) { s.SetTextureFilter(filter, mipmap); });
}

void CNumeralSprite::CollectSurfaceNumbers(std::vector<int32_t>& list) const {
  for (const CLLSprite* s : m_characters.Get()) list.push_back(s->GetNumber());
}

/* Leading zeros and their commas keep their places; hidden, they are not drawn. The walk stops
 * at the first other character, so a minus sign in front keeps every zero, and the last
 * character (a lone 0) always follows the part. */
void CNumeralSprite::SetShow(bool show) {
  // Everything gets the plain flag first, then the leading run is overridden, so characters that
  // were hidden as zeros earlier come back once they are significant.
  ForEachCharacter([show](CLLSprite& s) { s.SetShow(show); });
  const auto& characters = m_characters.Get();
  if (characters.empty()) return;
  MakeCharacterIndices(m_value, m_indices);
  const size_t count = std::min(characters.size(), m_indices.size());
  // With zeros hidden, 42 at five digits with commas is 00,042: the two zeros, the comma and the
  // next zero are hidden, and the walk stops at 4.
  for (size_t i = 0; i < count; ++i) {
    if (m_indices[i] != 0 && m_indices[i] != kCommaIndex) break;
    characters[i]->SetShow(show && m_leadingZeros);
  }
  // For the value 0 at three digits the loop hides all three zeros; this brings the last one back
  // so that a number is still seen.
  characters.back()->SetShow(show);
}

/* ===== layout ===== */

CRect CNumeralSprite::VisibleRect() const {
  // The area is ignored only when both its sides are 0 or less; one positive side is enough to
  // make it count.
  if (m_area.m_width <= 0 && m_area.m_height <= 0) return CRect(0, 0, m_width, m_height);
  return CRect::MakeVisible(m_width, m_height, m_area);
}

/* A pen walks from x; each character shows the part of itself inside the window [vx, vx + vw)
 * of the laid-out number, and the pen moves by what it showed plus the spacing. */
void CNumeralSprite::SetTransform(const SpriteTransform& t) {
  const CRect v = VisibleRect();
  const COriginPosMode origin(t.originMode);
  // The origin is taken from the visible size, not the whole number, and the same shift is added
  // to every character. The pen itself leaves it out, so the offsets measured below stay relative
  // to the number's own left edge.
  const float ox = float(origin.GetOffsetX(v.m_width)), oy = float(origin.GetOffsetY(v.m_height));
  float pen = t.x;
  for (CLLSprite* sprite : m_characters.Get()) {
    const int32_t d = TruncateToInt(pen - t.x);
    sprite->SetPosition(pen + ox, t.y + oy);
    const int32_t left = std::max(d, v.m_x);
    // With a visible width of 30 from 0, characters 20 wide and spacing 2, the second character
    // starts at 22 and is cut to 8.
    const int32_t cw = Clamp32(std::min<int64_t>(int64_t(v.m_width) - left, sprite->GetWidth()));
    const int32_t ch = Clamp32(std::min<int64_t>(int64_t(v.m_height) - v.m_y, sprite->GetHeight()));
    sprite->SetSurfaceArea(CRect(Clamp32(int64_t(left) - d), v.m_y, cw, ch));
    pen += float(cw) + float(m_spacing);
  }
}

bool CNumeralSprite::HitTest(int32_t x, int32_t y, const SpriteTransform& transform,
                             bool pixelTest) {
  // The characters are moved to the given transform first, because their own tests use the
  // position and area last set. The call therefore changes the layout and does not merely query
  // it.
  SetTransform(transform);
  for (const CLLSprite* sprite : m_characters.Get())
    if (sprite->HitTest(x, y, pixelTest)) return true;
  return false;
}

// Uses the same visible width and origin mode as SetTransform, so the result is the x at which the
// first character is placed.
float CNumeralSprite::GetOriginOffsetX(const SpriteTransform& t) const {
  return t.x + float(COriginPosMode(t.originMode).GetOffsetX(VisibleRect().m_width));
}

float CNumeralSprite::GetOriginOffsetY(const SpriteTransform& t) const {
  return t.y + float(COriginPosMode(t.originMode).GetOffsetY(VisibleRect().m_height));
}

/* ===== persistence ===== */

bool CNumeralSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  // The record has no field names, so the order and types here must match the reads in LoadBinary
  // one for one.
  out.WriteString(m_name);
  out.WriteInt(m_displayType);
  out.WriteInt(int32_t(m_widths.size()));
  for (int32_t w : m_widths) out.WriteInt(w);
  out.WriteInt(m_value);
  out.WriteBool(m_comma);
  out.WriteInt(m_spacing);
  const CCharSpriteProperty& s = m_style;
  out.WriteInt(s.m_type), out.WriteInt(s.m_size);
  // Colours are stored blue first, the reverse of the dump and of the style constructor.
  out.WriteInt(s.m_colour.m_b), out.WriteInt(s.m_colour.m_g), out.WriteInt(s.m_colour.m_r);
  out.WriteFloat(s.m_weight), out.WriteFloat(s.m_edge);
  out.WriteInt(s.m_edgeColour.m_b), out.WriteInt(s.m_edgeColour.m_g);
  out.WriteInt(s.m_edgeColour.m_r);
  out.WriteBool(m_fullWidth);
  out.WriteInt(m_digits);
  out.WriteBool(m_leadingZeros);
  out.WriteInt(m_area.m_x), out.WriteInt(m_area.m_y);
  out.WriteInt(m_area.m_width), out.WriteInt(m_area.m_height);
  return true;
}

/* Every field is read before anything is applied. The width count comes from outside: it must
 * fit the bytes that remain before a width is read. */
bool CNumeralSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  std::string name;
  int32_t type = 0, count = 0;
  if (!in.ReadString(name) || !in.ReadInt(type) || !in.ReadInt(count)) return false;
  // The vector below is sized from this count before any width is read, so the check also bounds
  // the allocation: with 40 bytes left, at most 10 widths are accepted.
  if (count < 0 || uint64_t(count) > in.GetRemaining() / 4) return false;
  std::vector<int32_t> widths(size_t(count), 0);
  for (int32_t& w : widths)
    if (!in.ReadInt(w)) return false;
  int32_t value = 0, spacing = 0, font = 0, size = 0, colour[3] = {}, edgeColour[3] = {};
  int32_t digits = 0, area[4] = {};
  bool comma = false, fullWidth = false, zeros = false;
  float weight = 0, edge = 0;
  bool ok = in.ReadInt(value) && in.ReadBool(comma) && in.ReadInt(spacing) && in.ReadInt(font) &&
            in.ReadInt(size);
  // Once one read fails, the short circuit skips all later ones, and the single test after the
  // last field catches it.
  for (int32_t& c : colour) ok = ok && in.ReadInt(c);  // b, g, r
  ok = ok && in.ReadFloat(weight) && in.ReadFloat(edge);
  for (int32_t& c : edgeColour) ok = ok && in.ReadInt(c);
  ok = ok && in.ReadBool(fullWidth) && in.ReadInt(digits) && in.ReadBool(zeros);
  for (int32_t& a : area) ok = ok && in.ReadInt(a);
  if (!ok) return false;

  /* The fields go in as the setters would leave them, and the characters are built once: the
   * setters one by one would build up to five times over, each time all (up to 256) digits. */
  SetSurfaceArea(area[0], area[1], area[2], area[3]);
  // A record with an unknown type fails with the surface area already taken over; the name, type,
  // value and pictures stay as they were.
  if (uint32_t(type) > 2) return false;
  m_name = name, m_displayType = type;
  // Widths are taken only for type 1, and style and full-width flag only for type 2. For other
  // types the sprite keeps what it held, as in LoadEX.
  if (type == 1) {
    m_widths.fill(0);
    std::copy_n(widths.begin(), std::min(widths.size(), m_widths.size()), m_widths.begin());
  } else if (type == 2) {
    // The arrays were read as blue, green, red, and the constructor takes red first, hence the
    // indices 2, 1, 0.
    m_style = CCharSpriteProperty(font, size, colour[2], colour[1], colour[0], weight, edge,
                                  edgeColour[2], edgeColour[1], edgeColour[0]);
    m_fullWidth = fullWidth;
  }
  // The settings were assigned without their setters, so the counter is moved here; without it,
  // characters with the same index would keep their old pictures.
  ++m_pictures;
  m_value = value, m_comma = comma, m_spacing = spacing;
  m_digits = digits < 1 ? 0 : digits;
  m_leadingZeros = zeros;
  Build();
  return true;
}

// The key names are the ones LoadEX looks up, so a renamed key has to change in both.
bool CNumeralSprite::DumpText(const std::string& prefix, std::string& out) const {
  CDumpLineWriter lines(prefix, out);
  lines.String(platform::Sys("ＣＧ名"), m_name);
  lines.Int(platform::Sys("表示タイプ"), m_displayType);
  std::string list;
  // The separator follows the last width too, so the list ends in a comma and a space before the
  // bracket.
  for (int32_t w : m_widths) list += FormatString("%d, ", w);
  lines.Line(FormatString("%s = [%s]", platform::Sys("幅リスト"), list.c_str()));
  lines.Int(platform::Sys("数値"), m_value);
  lines.Int(platform::Sys("コンマ表示"), m_comma ? 1 : 0);
  lines.Int(platform::Sys("字間隔"), m_spacing);
  const CCharSpriteProperty& s = m_style;
  lines.Int(platform::Sys("フォントタイプ"), s.m_type);
  lines.Int(platform::Sys("フォント尺寸"), s.m_size);
  lines.Line(FormatString("%s = [%d, %d, %d]", platform::Sys("フォント色"), s.m_colour.m_r,
                          s.m_colour.m_g, s.m_colour.m_b));
  lines.Float(platform::Sys("フォント太さ"), s.m_weight);
  lines.Float(platform::Sys("フォント縁取り"), s.m_edge);
  lines.Line(FormatString("%s = [%d, %d, %d]", platform::Sys("フォント縁取り色"),
                          s.m_edgeColour.m_r, s.m_edgeColour.m_g, s.m_edgeColour.m_b));
  lines.Int(platform::Sys("全角"), m_fullWidth ? 1 : 0);
  lines.Int(platform::Sys("桁数"), m_digits);
  lines.Int(platform::Sys("ゼロパディング"), m_leadingZeros ? 1 : 0);
  lines.Rect(platform::Sys("サーフェイスエリア"), m_area.m_x, m_area.m_y, m_area.m_width,
             m_area.m_height);
  return true;
}

bool CNumeralSprite::LoadEX(void* /*context*/, const common::CEXReader& node,
                            const std::string& prefix) {
  const std::string base = prefix + ".";
  // Returns a string by value, so a c_str() taken directly from it lasts only to the end of that
  // statement; keys needed longer are kept in named strings.
  auto key = [&](const char* name) { return base + platform::Sys(name); };
  const std::string name = node.GetString(key("ＣＧ名").c_str());
  switch (node.GetInt(key("表示タイプ").c_str())) {
    case 0:
      SetCGName(name);
      break;
    case 1: {
      const std::string list = key("幅リスト");
      // A negative array size becomes an empty list, which then gives twelve widths of 0.
      std::vector<int32_t> widths(size_t(std::max(node.GetArraySize(list.c_str()), 0)));
      for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = node.GetArrayInt(list.c_str(), int32_t(i));
      SetCGNameWithWidths(name, widths);
      break;
    }
    case 2: {
      const std::string colour = key("フォント色"), edgeColour = key("フォント縁取り色");
      auto channel = [&](const std::string& k, int32_t i) {
        return node.GetArrayInt(k.c_str(), i);
      };
      SetCharProperty(CCharSpriteProperty(
          node.GetInt(key("フォントタイプ").c_str()), node.GetInt(key("フォント尺寸").c_str()),
          channel(colour, 0), channel(colour, 1), channel(colour, 2),
          node.GetFloat(key("フォント太さ").c_str()), node.GetFloat(key("フォント縁取り").c_str()),
          channel(edgeColour, 0), channel(edgeColour, 1), channel(edgeColour, 2)));
      // Only the value 1 turns a flag on; any other number reads as off.
      SetFullWidth(node.GetInt(key("全角").c_str()) == 1);
      break;
    }
    // An unknown type leaves the picture settings alone, but the keys below are still applied and
    // the load still succeeds.
    default:
      break;
  }
  const std::string area = key("サーフェイスエリア");
  SetSurfaceArea(node.GetArrayInt(area.c_str(), 0), node.GetArrayInt(area.c_str(), 1),
                 node.GetArrayInt(area.c_str(), 2), node.GetArrayInt(area.c_str(), 3));
  // This builds even when the value is unchanged; the setters after it build again only if their
  // setting differs.
  SetValue(node.GetInt(key("数値").c_str()));
  SetCommaDisplay(node.GetInt(key("コンマ表示").c_str()) == 1);
  SetCharSpacing(node.GetInt(key("字間隔").c_str()));
  SetDigitCount(node.GetInt(key("桁数").c_str()));
  SetLeadingZerosShown(node.GetInt(key("ゼロパディング").c_str()) == 1);
  return true;
}

}  // namespace partsengine
