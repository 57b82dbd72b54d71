// The binary record of the parts model. The writer always writes the newest form; the reader
// takes the version of the enclosing image (sound numbers before 3, the rate flag from 4).
#include <span>

#include "parts/core/gui_model.h"
#include "platform/format_string.h"

namespace partsengine {

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;

// The count goes first so that ReadInts knows where the list ends. Three numbers take four ints,
// and an empty list is a single 0.
void WriteInts(CFileImageMaker& out, std::span<const int32_t> values) {
  out.WriteInt(int32_t(values.size()));
  for (int32_t v : values) out.WriteInt(v);
}

// A count that is negative or larger than the remaining bytes could hold fails; a failed read
// leaves the list as it was.
template <typename List>
bool ReadInts(CFileImageAnalyser& in, List& values) {
  int32_t count = 0;
  // The tests run before the allocation, so a damaged count cannot ask for a huge block. Dividing
  // the remaining bytes avoids an overflow that count * 4 could have: with 10 bytes left a count
  // of 2 passes and 3 fails. The sign is tested before the cast, which would turn -1 into a very
  // large size.
  if (!in.ReadInt(count) || count < 0 || size_t(count) > in.GetRemaining() / 4) return false;
  std::vector<int32_t> read(static_cast<size_t>(count));
  for (int32_t& v : read)
    if (!in.ReadInt(v)) return false;
  values = std::move(read);
  return true;
}

// The overloads differ in pointer type, so one braced list holds fields of one type. Fields are
// read in list order and the first failure ends the loop, leaving the later ones untouched.
bool ReadAll(CFileImageAnalyser& in, std::initializer_list<int32_t*> fields) {
  for (int32_t* field : fields)
    if (!in.ReadInt(*field)) return false;
  return true;
}

bool ReadAll(CFileImageAnalyser& in, std::initializer_list<float*> fields) {
  for (float* field : fields)
    if (!in.ReadFloat(*field)) return false;
  return true;
}

bool ReadAll(CFileImageAnalyser& in, std::initializer_list<bool*> fields) {
  for (bool* field : fields)
    if (!in.ReadBool(*field)) return false;
  return true;
}

}  // namespace

// The order of these writes is the format. There are no keys or field lengths, so a field added,
// dropped or moved here without the same step in ReadBinary shifts everything behind it.
// m_onCursorLinkLevel and m_projection are not part of the record.
bool CGUIModel::WriteBinary(CFileImageMaker& out) const {
  out.WriteInt(m_tag);
  out.WriteBool(m_saveFlag);
  out.WriteBool(m_stateLock);
  out.WriteFloat(m_x);
  out.WriteFloat(m_y);
  out.WriteInt(m_z);
  out.WriteInt(m_originMode);
  out.WriteBool(m_show);
  out.WriteBool(m_messageWindowLink);
  out.WriteInt(m_alpha);
  for (int32_t v : m_addColor) out.WriteInt(v);
  for (int32_t v : m_multiplyColor) out.WriteInt(v);
  out.WriteInt(m_drawFilter);
  out.WriteFloat(m_scaleX);
  out.WriteFloat(m_scaleY);
  for (float v : m_rotation) out.WriteFloat(v);
  for (int32_t v : m_margins) out.WriteInt(v);
  for (int32_t v : {m_alphaClipper, m_onCursorShowLink, m_scrollXLink, m_scrollYLink,
                    m_scrollAlphaLink, m_checkBoxShowLink})
    out.WriteInt(v);
  out.WriteInt(m_textureFiltering);
  out.WriteBool(m_mipmap);
  out.WriteInt(m_skipRate);
  out.WriteInt(m_parent);
  WriteInts(out, m_children.Numbers());
  out.WriteInt(m_motionClock);
  out.WriteInt(m_motionEnd);

  m_xList.WriteBinary(out);
  m_yList.WriteBinary(out);
  m_alphaList.WriteBinary(out);
  for (const auto& list : m_addColorLists) list.WriteBinary(out);
  for (const auto& list : m_multiplyColorLists) list.WriteBinary(out);
  m_shakeXAmplitude.WriteBinary(out);
  m_shakeYAmplitude.WriteBinary(out);
  // The current shake offsets sit between the shake and scale lists, and the reader picks them up
  // at the same point.
  out.WriteInt(m_shakeX);
  out.WriteInt(m_shakeY);
  m_scaleXList.WriteBinary(out);
  m_scaleYList.WriteBinary(out);
  for (const auto& list : m_rotationLists) list.WriteBinary(out);
  m_cgAnimation.WriteBinary(out);
  m_hGaugeNumerator.WriteBinary(out);
  m_hGaugeDenominator.WriteBinary(out);
  m_vGaugeNumerator.WriteBinary(out);
  m_vGaugeDenominator.WriteBinary(out);
  m_numeral.WriteBinary(out);

  // The clocks and ends saved by PushMotion go into the record too, so a pop after loading still
  // finds the values to return to.
  WriteInts(out, m_clockStack);
  WriteInts(out, m_endStack);
  for (bool v : {m_clickAllowed, m_onCursorTransparent, m_drag, m_pixelHit}) out.WriteBool(v);
  // Written apart from the four flags above because the reader takes it under a version test of
  // its own.
  out.WriteBool(m_positionAsRate);
  for (const std::string& name : m_soundNames) out.WriteString(name);
  for (int32_t v : m_timeReset) out.WriteInt(v);
  return true;
}

// Fields read before a failure keep their new values; the enclosing reader fails as a whole.
bool CGUIModel::ReadBinary(int32_t version, CFileImageAnalyser& in) {
  auto& add = m_addColor;
  auto& mul = m_multiplyColor;
  auto& rot = m_rotation;
  auto& mar = m_margins;
  // The && chain runs from left to right and stops at the first failure, so the order of the terms
  // is the order of the record. Regrouping them by type would read the wrong bytes into the
  // fields.
  bool ok =
      in.ReadInt(m_tag) && ReadAll(in, {&m_saveFlag, &m_stateLock}) && ReadAll(in, {&m_x, &m_y}) &&
      ReadAll(in, {&m_z, &m_originMode}) && ReadAll(in, {&m_show, &m_messageWindowLink}) &&
      ReadAll(in,
              {&m_alpha, &add[0], &add[1], &add[2], &mul[0], &mul[1], &mul[2], &m_drawFilter}) &&
      ReadAll(in, {&m_scaleX, &m_scaleY, &rot[0], &rot[1], &rot[2]}) &&
      ReadAll(in, {&mar[0], &mar[1], &mar[2], &mar[3]}) &&
      ReadAll(in, {&m_alphaClipper, &m_onCursorShowLink, &m_scrollXLink, &m_scrollYLink,
                   &m_scrollAlphaLink, &m_checkBoxShowLink, &m_textureFiltering}) &&
      in.ReadBool(m_mipmap) && ReadAll(in, {&m_skipRate, &m_parent}) && ReadInts(in, m_children) &&
      ReadAll(in, {&m_motionClock, &m_motionEnd});
  if (!ok) return false;

  ok = m_xList.ReadBinary(in) && m_yList.ReadBinary(in) && m_alphaList.ReadBinary(in);
  // Once ok is false the right side is no longer evaluated, so after a failure nothing more is
  // read from the image.
  for (auto& list : m_addColorLists) ok = ok && list.ReadBinary(in);
  for (auto& list : m_multiplyColorLists) ok = ok && list.ReadBinary(in);
  ok = ok && m_shakeXAmplitude.ReadBinary(in) && m_shakeYAmplitude.ReadBinary(in) &&
       ReadAll(in, {&m_shakeX, &m_shakeY}) && m_scaleXList.ReadBinary(in) &&
       m_scaleYList.ReadBinary(in);
  for (auto& list : m_rotationLists) ok = ok && list.ReadBinary(in);
  ok = ok && m_cgAnimation.ReadBinary(in) && m_hGaugeNumerator.ReadBinary(in) &&
       m_hGaugeDenominator.ReadBinary(in) && m_vGaugeNumerator.ReadBinary(in) &&
       m_vGaugeDenominator.ReadBinary(in) && m_numeral.ReadBinary(in);
  ok = ok && ReadInts(in, m_clockStack) && ReadInts(in, m_endStack) &&
       ReadAll(in, {&m_clickAllowed, &m_onCursorTransparent, &m_drag, &m_pixelHit});
  // Images before version 4 have no such flag. Reading one anyway would take bytes of the sound
  // entries that follow; without it the field keeps the value it had.
  if (ok && version >= 4) ok = in.ReadBool(m_positionAsRate);
  // All four entries are read, the unused entry 0 included, because each takes up room in the
  // record.
  for (std::string& name : m_soundNames) {
    if (!ok) break;
    if (version >= 3) {
      ok = in.ReadString(name);
    } else {
      int32_t number = 0;
      ok = in.ReadInt(number);
      // Old images name a sound by number: 7 becomes "00007" and 123456 keeps its six digits. 0
      // stands for no sound and becomes an empty name, not "00000".
      if (ok) name = number == 0 ? std::string() : FormatString("%05d", number);
    }
  }
  for (int32_t& v : m_timeReset) ok = ok && in.ReadInt(v);
  if (!ok) return false;
  // Reached after a complete read. The fields were written directly, without the setters that mark
  // a change, so the mark is set here.
  m_changed = true;
  return true;
}

}  // namespace partsengine
