// The text sprite's record, field by field.
#include "support/parts/text_sprite_writer.h"

#include "platform/file_image.h"

namespace omrtest {

namespace {

void Decoration(fileimage::CFileImageMaker& out, const TextDecorationImage& d) {
  out.WriteInt(d.type);                                        // font type
  out.WriteInt(d.size);                                        // font size
  out.WriteInt(d.b), out.WriteInt(d.g), out.WriteInt(d.r);     // colour, blue first
  out.WriteFloat(d.weight), out.WriteFloat(d.edge);            // bold and edge widths
  out.WriteInt(d.eb), out.WriteInt(d.eg), out.WriteInt(d.er);  // edge colour, blue first
  out.WriteInt(d.charSpacing), out.WriteInt(d.lineSpacing);    // spacings
}

}  // namespace

std::vector<uint8_t> WriteTextDecorationImage(const TextDecorationImage& decoration) {
  fileimage::CFileImageMaker out;
  Decoration(out, decoration);
  return out.GetImage();
}

std::vector<uint8_t> WriteTextSpriteImage(const TextSpriteImage& image) {
  fileimage::CFileImageMaker out;
  Decoration(out, image.text);                                           // text decoration
  Decoration(out, image.ruby);                                           // ruby decoration
  out.WriteBool(image.showLineBreaks);                                   // line-break display
  out.WriteInt(image.elapsed);                                           // the sprite's clock
  out.WriteInt(image.perChar);                                           // ms a character
  out.WriteInt(image.position);                                          // text position 1-9
  for (int32_t value : image.area) out.WriteInt(value);                  // surface area
  out.WriteInt(image.count.value_or(int32_t(image.highlights.size())));  // highlight count
  for (const TextHighlightImage& h : image.highlights) {
    out.WriteInt(h.first), out.WriteInt(h.count);             // the range
    out.WriteInt(h.r), out.WriteInt(h.g), out.WriteInt(h.b);  // its box colour
  }
  out.WriteString(image.body);  // text and NUL
  out.WriteBool(image.tags);    // tag processing
  out.WriteBool(image.dashes);  // dash joining
  std::vector<uint8_t> bytes = out.GetImage();
  if (image.cutAt && *image.cutAt < bytes.size()) bytes.resize(*image.cutAt);
  return bytes;
}

}  // namespace omrtest
