// Resume snapshot images of every version, laid out as each version wrote them.
#include "support/resume_writer.h"

namespace omrtest {

namespace {

// Serialises a ResumeImage field by field, in the order and shape its version number calls for.
// WriteResumeImage drives the work and WritePage adds each page, while CellBytes separately turns
// plain cells into page memory. They all append to an Out, whose integers are 32-bit little-endian
// and whose strings end in a zero byte. Nothing is padded, so a field's position depends on
// everything written before it, and moving or dropping one write shifts the rest.
class Out {
 public:
  void Int(int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      m_bytes.push_back(uint8_t(uint32_t(value) >> shift));
  }
  void Text(const std::string& text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
  }
  void Ints(const std::vector<int32_t>& values) {
    Int(int32_t(values.size()));
    for (int32_t value : values) Int(value);
  }
  void Ip(const ResumeIp& ip, int32_t version) {
    Int(ip.value);
    // With value 10 and function "main", version 4 takes 4 + 5 + 4 + 4 = 17 bytes; version 3 takes
    // 4.
    if (version < 4 || ip.value < 0) return;
    Text(ip.function);
    Int(ip.offset);
    Int(int32_t(ip.crc));
  }
  std::vector<uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

void WritePage(Out& out, const ResumePage& page, int32_t version) {
  out.Int(page.kind);
  if (page.kind == -1) return;
  if (version >= 1) out.Int(page.refCount);
  if (version >= 9) out.Int(page.serial);
  const bool names = version >= 5;
  switch (page.kind) {
    case 0:
      out.Int(-1);
      out.Ints(page.slotTypes);
      break;
    case 1:
      names ? out.Text(page.ownerName) : out.Int(page.ownerNumber);
      out.Ints(page.slotTypes);
      if (version >= 8) out.Int(page.thisPage);
      break;
    case 2:
      out.Int(0);
      break;
    case 3:
      out.Int(page.subDims);
      out.Int(page.arrayType);
      names ? out.Text(page.ownerName) : out.Int(page.ownerNumber);
      out.Int(page.rank);
      out.Int(page.allocated);
      break;
    case 4:
      if (names) {
        out.Text("");
        out.Text("");
      } else {
        out.Int(-1);
        out.Int(-1);
      }
      if (version >= 2) out.Int(0);
      names ? out.Text(page.ownerName) : out.Int(page.ownerNumber);
      out.Ints(page.slotTypes);
      break;
    default:
      break;
  }
  // An explicit size may contradict the data: memorySize 100 with 8 bytes of memory writes 100 and
  // then just those 8 bytes. Any negative value means the real size.
  out.Int(page.memorySize >= 0 ? page.memorySize : int32_t(page.memory.size()));
  out.Bytes().insert(out.Bytes().end(), page.memory.begin(), page.memory.end());
}

}  // namespace

std::vector<uint8_t> WriteResumeImage(const ResumeImage& image) {
  Out out;
  out.Bytes().insert(out.Bytes().end(), image.tag.begin(), image.tag.end());
  out.Bytes().push_back(0);
  out.Int(image.version);
  out.Text(image.key);
  if (image.version >= 7) {
    out.Int(int32_t(image.comments.size()));
    for (const std::string& comment : image.comments) out.Text(comment);
  }
  out.Ip(image.ip, image.version);
  out.Int(0);
  out.Ints(image.values);
  // Shared by two places: the return list comes before the locals below version 4 and after the
  // objects from version 4 on.
  const auto returns = [&] {
    out.Int(int32_t(image.returns.size()));
    for (const ResumeIp& ip : image.returns) out.Ip(ip, image.version);
  };
  if (image.version < 4) returns();
  out.Ints(image.locals);
  out.Ints(image.kinds);
  out.Ints(image.objects);
  if (image.version >= 4) returns();
  out.Int(image.globalPage);
  out.Int(0);
  out.Int(image.pairCount);
  // Each pair is two zero cells, so a pairCount of 3 writes six. A negative count is written as it
  // is, with no pairs after it.
  for (int32_t i = 0; i < 2 * image.pairCount; ++i) out.Int(0);
  if (image.version >= 9) out.Int(image.nextSerial);
  out.Int(int32_t(image.pages.size()));
  for (const ResumePage& page : image.pages) WritePage(out, page, image.version);
  if (image.version >= 6) {
    out.Int(int32_t(image.functions.size()));
    for (const std::string& name : image.functions) out.Text(name);
  }
  return out.Bytes();
}

std::vector<uint8_t> CellBytes(const std::vector<int32_t>& cells) {
  Out out;
  for (int32_t cell : cells) out.Int(cell);
  return out.Bytes();
}

}  // namespace omrtest
