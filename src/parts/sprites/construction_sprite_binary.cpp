// CConstructionSprite: the binary record of the step list and the surface area.
#include "parts/sprites/construction_sprite.h"

namespace partsengine {

using Step = CConstructionProcess;

namespace {

// Each read succeeds whole or the step fails.
bool ReadInts(fileimage::CFileImageAnalyser& in, int32_t* values, int count) {
  // Stops at the first failed read. Earlier elements are already overwritten by then, so callers
  // give up at once instead of using a partly filled array.
  for (int i = 0; i < count; ++i)
    if (!in.ReadInt(values[i])) return false;
  return true;
}

void WriteInts(fileimage::CFileImageMaker& out, std::initializer_list<int32_t> values) {
  for (int32_t value : values) out.WriteInt(value);
}

// The eight CG commands form two separate ranges. WriteStep and ReadStep both ask this before
// testing for kFill to kCommandCount, so that later branch is left with the steps that begin with
// a destination rectangle.
bool IsCGPiece(int32_t c) {
  return (c >= Step::kCGPartBlend && c <= Step::kCGPartScaledCopy) ||
         (c >= Step::kCGPartAlphaBlend && c <= Step::kCGPartScaledAlphaFill);
}

// A record is the command and then just the fields that command uses, with no length or tag. A
// field added, dropped or moved here must change in ReadStep as well, or the following records are
// read from the wrong offset.
void WriteStep(fileimage::CFileImageMaker& out, const Step& s) {
  const int32_t c = s.m_command;
  const int32_t* c1 = s.m_color1;
  out.WriteInt(c);
  switch (c) {
    case Step::kCreateSurface:
    case Step::kCreatePixelSurface:
      WriteInts(out, {s.m_destWidth, s.m_destHeight});
      return;
    case Step::kCreateCGSurface:
      out.WriteString(s.m_cgName);
      return;
    case Step::kTextBlend:
    case Step::kTextCopy: {
      const CCharSpriteProperty& f = s.m_font;
      WriteInts(out, {s.m_destX, s.m_destY});
      out.WriteString(s.m_text);
      WriteInts(out, {f.m_type, f.m_size, f.m_colour.m_r, f.m_colour.m_g, f.m_colour.m_b});
      out.WriteFloat(f.m_weight);
      WriteInts(out, {f.m_edgeColour.m_r, f.m_edgeColour.m_g, f.m_edgeColour.m_b});
      out.WriteFloat(f.m_edge);
      WriteInts(out, {s.m_charSpacing, s.m_lineSpacing});
      return;
    }
    case Step::kLine:
      WriteInts(out,
                {s.m_destX, s.m_destY, s.m_destEndX, s.m_destEndY, c1[0], c1[1], c1[2], c1[3]});
      return;
    default:
      break;
  }
  if (IsCGPiece(c)) {
    out.WriteString(s.m_cgName);
    // The source rectangle precedes the destination, and the interpolation is written for unscaled
    // pieces too, so all eight commands share one layout: a string and nine integers.
    WriteInts(out, {s.m_srcX, s.m_srcY, s.m_srcWidth, s.m_srcHeight, s.m_destX, s.m_destY,
                    s.m_destWidth, s.m_destHeight, s.m_interpolation});
    return;
  }
  // The command is already out at this point, so an unknown one has a record of that single
  // integer, which is what ReadStep consumes for it.
  if (c < Step::kFill || c >= Step::kCommandCount) return;
  WriteInts(out, {s.m_destX, s.m_destY, s.m_destWidth, s.m_destHeight});
  switch (c) {
    case Step::kFill:
    case Step::kDrawRect:
      WriteInts(out, {c1[0], c1[1], c1[2]});
      break;
    case Step::kBlendFill:
    case Step::kFillWithAlpha:
      WriteInts(out, {c1[0], c1[1], c1[2], c1[3]});
      break;
    case Step::kAlphaFill:
      out.WriteInt(c1[3]);
      break;
    case Step::kGradient:
      WriteInts(out, {c1[0], c1[1], c1[2], s.m_color2[0], s.m_color2[1], s.m_color2[2]});
      break;
    case Step::kGrayscale:
      out.WriteBool(s.m_whole);
      break;
    default:  // the add and multiply filters
      WriteInts(out, {c1[0], c1[1], c1[2]});
      out.WriteBool(s.m_whole);
      break;
  }
}

}  // namespace

bool CConstructionSprite::SaveBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(int32_t(m_steps.GetCount()));
  for (const Step& step : m_steps.GetSteps()) WriteStep(out, step);
  // The area follows the last record with no marker before it, so a reader finds it only by going
  // through every step.
  WriteInts(out, {m_area.m_x, m_area.m_y, m_area.m_width, m_area.m_height});
  return true;
}

/* One step through the setter of its command (0, 1 and 5 field by field); appended only when
 * every field was there. A command outside 0..22 reads nothing and is kept as a default step. */
bool CConstructionSprite::ReadStep(fileimage::CFileImageAnalyser& in) {
  int32_t c = 0;
  if (!in.ReadInt(c)) return false;
  Step s;
  // Ten slots cover the longest records: text needs 2 + 5 + 3 integers, a gradient 4 + 6.
  int32_t v[10];
  std::string text;
  if (c == Step::kCreateSurface || c == Step::kCreatePixelSurface) {
    if (!ReadInts(in, v, 2)) return false;
    s.m_command = c, s.m_destWidth = v[0], s.m_destHeight = v[1];
  } else if (c == Step::kCreateCGSurface) {
    if (!in.ReadString(text)) return false;
    s.SetCreateCGSurface(text);
  } else if (c == Step::kTextBlend || c == Step::kTextCopy) {
    float weight = 0, edge = 0;
    // v[0] and v[1] take the position, v[2] to v[6] the type, size and colour, v[7] to v[9] the
    // edge colour. The string and the weight lie between them in the file, which is why the reads
    // are split.
    if (!ReadInts(in, v, 2) || !in.ReadString(text) || !ReadInts(in, v + 2, 5) ||
        !in.ReadFloat(weight) || !ReadInts(in, v + 7, 3) || !in.ReadFloat(edge))
      return false;
    int32_t spacing[2];
    if (!ReadInts(in, spacing, 2)) return false;
    // The constructor takes the edge before its colour, the reverse of the file order.
    const CCharSpriteProperty font(v[2], v[3], v[4], v[5], v[6], weight, edge, v[7], v[8], v[9]);
    if (c == Step::kTextBlend)
      s.SetTextBlend(v[0], v[1], text, font, spacing[0], spacing[1]);
    else
      s.SetTextCopy(v[0], v[1], text, font, spacing[0], spacing[1]);
  } else if (c == Step::kLine) {
    if (!ReadInts(in, v, 8)) return false;
    s.SetLine(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  } else if (IsCGPiece(c)) {
    if (!in.ReadString(text) || !ReadInts(in, v, 9)) return false;
    // v[0] to v[3] hold the source and v[4] to v[7] the destination, but the setter is given the
    // destination first.
    s.SetCGPart(c, text, v[4], v[5], v[6], v[7], v[0], v[1], v[2], v[3], v[8]);
  } else if (c >= Step::kFill && c < Step::kCommandCount) {
    if (!ReadInts(in, v, 4)) return false;
    // Aliases v[4] onward, so after a gradient read the first colour is colour[0] to colour[2] and
    // the second is v[7] to v[9].
    int32_t* colour = v + 4;
    bool whole = false;
    switch (c) {
      case Step::kFill:
      case Step::kDrawRect:
        if (!ReadInts(in, colour, 3)) return false;
        if (c == Step::kFill)
          s.SetFill(v[0], v[1], v[2], v[3], colour[0], colour[1], colour[2]);
        else
          s.SetDrawRect(v[0], v[1], v[2], v[3], colour[0], colour[1], colour[2]);
        break;
      case Step::kBlendFill:
      case Step::kFillWithAlpha:
        if (!ReadInts(in, colour, 4)) return false;
        if (c == Step::kBlendFill)
          s.SetBlendFill(v[0], v[1], v[2], v[3], colour[0], colour[1], colour[2], colour[3]);
        else
          s.SetFillWithAlpha(v[0], v[1], v[2], v[3], colour[0], colour[1], colour[2], colour[3]);
        break;
      case Step::kAlphaFill:
        if (!in.ReadInt(s.m_color1[3])) return false;
        s.m_command = c;
        s.m_destX = v[0], s.m_destY = v[1], s.m_destWidth = v[2], s.m_destHeight = v[3];
        break;
      case Step::kGradient:
        if (!ReadInts(in, colour, 6)) return false;
        s.SetGradient(v[0], v[1], v[2], v[3], colour[0], colour[1], colour[2], v[7], v[8], v[9]);
        break;
      case Step::kGrayscale:
        if (!in.ReadBool(whole)) return false;
        s.SetGrayscale(v[0], v[1], v[2], v[3], whole);
        break;
      default:  // the add and multiply filters
        if (!ReadInts(in, colour, 3) || !in.ReadBool(whole)) return false;
        if (c == Step::kAddFilter)
          s.SetAddFilter(v[0], v[1], v[2], v[3], colour[0], colour[1], colour[2], whole);
        else
          s.SetMultiplyFilter(v[0], v[1], v[2], v[3], colour[0], colour[1], colour[2], whole);
        break;
    }
  }
  m_steps.Add(s);
  return true;
}

/* Each step takes at least its 4-byte command, so a count above the bytes left / 4 cannot be
 * whole: it fails before a step is read. */
bool CConstructionSprite::LoadBinary(int32_t /*version*/, fileimage::CFileImageAnalyser& in) {
  // The old steps are gone before anything is read, so a failed load does not bring them back: the
  // list holds the steps read before the failure, and Build and SetSurfaceArea are not run.
  m_steps.Clear();
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // With 12 bytes left, a count of 3 passes and 4 fails. A negative count skips the test, since
  // the cast would make it huge, and then runs the loop zero times.
  if (count > 0 && size_t(count) > in.GetRemaining() / 4) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadStep(in)) return false;
  int32_t area[4];
  if (!ReadInts(in, area, 4)) return false;
  Build();
  SetSurfaceArea(area[0], area[1], area[2], area[3]);
  return true;
}

}  // namespace partsengine
