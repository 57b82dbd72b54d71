// Binary EX images for tests: value encodings, the packed data block and the header, and a
// text dump of a define-data set.
#include "support/ex_writer.h"

#include <algorithm>
#include <cstdio>

#include "data/ex_define_data.h"
#include "data/ex_scramble.h"
#include "platform/compression.h"
#include "platform/file_image.h"

namespace omrtest {

// Turns small value trees into binary EX images and prints loaded define data as text. The
// builders fill a value with its type code and content; encoding walks it recursively, and the
// result is compressed, scrambled and put behind a header. Type codes are written by whoever holds
// the value, so the value writer itself emits the content alone. Header fields can be overridden
// to make damaged images. The dump goes the other way, from a loaded set to sorted, indented
// lines.
ExValue ExInt(int32_t v) {
  ExValue x;
  x.type = 1;
  x.i = v;
  return x;
}

ExValue ExFloat(float v) {
  ExValue x;
  x.type = 2;
  x.f = v;
  return x;
}

ExValue ExString(std::string v) {
  ExValue x;
  x.type = 3;
  x.s = std::move(v);
  return x;
}

ExValue ExArray(std::vector<ExValue> elements) {
  ExValue x;
  x.type = 5;
  x.elements = std::move(elements);
  return x;
}

// Rows are not checked against the columns, so a test can build tables that do not fit together.
ExValue ExTable(std::vector<ExColumn> columns, std::vector<std::vector<ExValue>> rows) {
  ExValue x;
  x.type = 4;
  x.columns = std::move(columns);
  x.rows = std::move(rows);
  return x;
}

ExValue ExTree(ExNode root) {
  ExValue x;
  x.type = 6;
  // The root is held as a list of at most one node; an empty list means a tree without a root.
  x.root.push_back(std::move(root));
  return x;
}

ExNode ExLeaf(std::string name, ExValue data) {
  ExNode n;
  n.name = std::move(name);
  n.data.push_back(std::move(data));
  return n;
}

ExNode ExBranch(std::string name, std::vector<ExNode> children) {
  ExNode n;
  n.name = std::move(name);
  n.children = std::move(children);
  return n;
}

namespace {

using fileimage::CFileImageMaker;

// The count is in bytes and includes no terminator: "abc" gives 3 and then its three bytes.
void WriteCounted(CFileImageMaker& out, const std::string& text) {
  out.WriteInt(static_cast<int32_t>(text.size()));
  out.WriteStringBytes(text);
}

// Declared ahead because nodes hold values and a value can be a tree of nodes.
void WriteValue(CFileImageMaker& out, const ExValue& v);

void WriteNode(CFileImageMaker& out, const ExNode& node) {
  WriteCounted(out, node.name);             // node name
  // With 0 here the type, size, data name and value are all left out, and the child count follows
  // at once.
  out.WriteInt(node.data.empty() ? 0 : 1);  // has-data
  if (!node.data.empty()) {
    // Written to an image of its own first, because its size has to stand in front of its bytes.
    CFileImageMaker value;
    WriteValue(value, node.data[0]);
    out.WriteInt(node.data[0].type);  // type code
    // Covers the counted name as well as the value. An int under the name "ab" gives 4 + 4 + 2 =
    // 10.
    out.WriteInt(static_cast<int32_t>(value.GetImage().size()) + 4 +
                 static_cast<int32_t>(node.name.size()));  // data size (non-zero)
    WriteCounted(out, node.name);                          // data name (not used)
    out.WriteBytes(value.GetImage().data(), value.GetImage().size());
  }
  out.WriteInt(static_cast<int32_t>(node.children.size()));  // child count
  // Each child is written whole, with its own children, before the next one; the child count is
  // what tells where a level ends.
  for (const ExNode& child : node.children) WriteNode(out, child);
}

void WriteValue(CFileImageMaker& out, const ExValue& v) {
  switch (v.type) {
    case 1:
      out.WriteInt(v.i);
      break;
    case 2:
      out.WriteFloat(v.f);
      break;
    case 3:
      WriteCounted(out, v.s);
      break;
    case 4: {
      out.WriteInt(static_cast<int32_t>(v.columns.size()));  // column count
      for (const ExColumn& c : v.columns) {
        out.WriteInt(c.type);                     // type code
        WriteCounted(out, c.name);                // name
        out.WriteInt(c.initial.empty() ? 0 : 1);  // has-initial
        out.WriteInt(c.key ? 1 : 0);              // key
        // Present only when the has-initial flag is 1. No type code is repeated, so the initial
        // value should be of the column's type.
        if (!c.initial.empty()) WriteValue(out, c.initial[0]);
      }
      // An override wins, then the first row's length, then the column count if there are no rows.
      // Two columns without rows give 0 rows of 2 cells. Rows of other lengths are still written
      // in full, so the number then does not describe them.
      int32_t cells =
          v.cellsPerRow.value_or(v.rows.empty() ? static_cast<int32_t>(v.columns.size())
                                                : static_cast<int32_t>(v.rows[0].size()));
      out.WriteInt(static_cast<int32_t>(v.rows.size()));  // row count
      out.WriteInt(cells);                                // cells per row
      for (const auto& row : v.rows) {
        for (const ExValue& cell : row) {
          // Each cell carries its own type code, which may differ from its column's.
          out.WriteInt(cell.type);
          WriteValue(out, cell);
        }
      }
      break;
    }
    case 5:
      out.WriteInt(static_cast<int32_t>(v.elements.size()));  // element count
      for (const ExValue& e : v.elements) {
        CFileImageMaker value;
        WriteValue(value, e);
        out.WriteInt(e.type);                                         // type code
        // Counts the value alone, unlike the size in a tree node. An int element thus takes 12
        // bytes: type, size 4 and the value.
        out.WriteInt(static_cast<int32_t>(value.GetImage().size()));  // element size
        out.WriteBytes(value.GetImage().data(), value.GetImage().size());
      }
      break;
    case 6:
      // A tree without a root adds no bytes at all.
      if (!v.root.empty()) WriteNode(out, v.root[0]);
      break;
    default:
      break;  // a bare type code
  }
}

}  // namespace

std::vector<uint8_t> EncodeExEntries(const ExEntries& entries) {
  CFileImageMaker out;
  for (const auto& [name, value] : entries) {
    // The name goes into the body so that the entry size covers it. An int called "ab" has a body
    // of 4 + 2 + 4 = 10 bytes and takes 18 with type and size.
    CFileImageMaker body;
    WriteCounted(body, name);
    WriteValue(body, value);
    out.WriteInt(value.type);                                    // type code
    out.WriteInt(static_cast<int32_t>(body.GetImage().size()));  // entry size
    out.WriteBytes(body.GetImage().data(), body.GetImage().size());
  }
  return out.GetImage();
}

std::vector<uint8_t> PackExData(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> packed;
  auto* compressor = static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorDefault));
  if (!compressor) return packed;
  // If compression gives no memory, the result stays empty, the same as when no compressor can be
  // made.
  if (IMemory* memory = compressor->Compress(raw.data(), raw.size())) {
    const uint8_t* p = static_cast<const uint8_t*>(memory->GetPtr());
    packed.assign(p, p + memory->GetSize());
    // The bytes have been copied out by now, so the memory can go.
    memory->Release();
  }
  compressor->Release();
  // Scrambling works on the compressed bytes, so a reader has to undo it before unpacking.
  for (uint8_t& b : packed) b = exfile::ScrambleByte(b);
  return packed;
}

std::vector<uint8_t> BuildExImage(const ExImage& image) {
  CFileImageMaker out;
  std::string headerTag = image.headerTag;
  // Pads a short tag with NULs and cuts a long one, so the fields behind it keep their places.
  headerTag.resize(4, '\0');
  out.WriteStringBytes(headerTag);              // "HEAD"
  // The 12 bytes are the signature, version and count that follow, 4 each.
  out.WriteInt(image.headerSize.value_or(12));  // header size H
  std::string signature = image.signature;
  signature.resize(4, '\0');
  out.WriteStringBytes(signature);  // "EXTF"
  out.WriteInt(image.version);      // version
  // Taken as given and not derived from the entry area, so the two can be made to disagree.
  out.WriteInt(image.count);        // entry count
  std::string dataTag = image.dataTag;
  dataTag.resize(4, '\0');
  out.WriteStringBytes(dataTag);  // data-block tag
  std::vector<uint8_t> packed = PackExData(image.entryArea);
  out.WriteInt(image.packedSize.value_or(static_cast<int32_t>(packed.size())));        // P
  out.WriteInt(image.rawSize.value_or(static_cast<int32_t>(image.entryArea.size())));  // R
  // Half the block, rounded down: 9 bytes leave 4. The packed size above still gives the full
  // length, so the image ends too early.
  size_t n = image.truncatePacked ? packed.size() / 2 : packed.size();
  out.WriteBytes(packed.data(), static_cast<int64_t>(n));
  return out.GetImage();
}

std::vector<uint8_t> WriteExBinary(const ExEntries& entries) {
  ExImage image;
  image.count = static_cast<int32_t>(entries.size());
  image.entryArea = EncodeExEntries(entries);
  return BuildExImage(image);
}

/* ===== dump ===== */

namespace {

void DumpData(std::string& out, const exfile::CDefineData& d, const std::string& indent);

void DumpNode(std::string& out, const exfile::CDefineDataTree& node, const std::string& indent) {
  out += indent + "node " + node.GetName() + "\n";
  // The marker becomes part of the indent, so every line of a nested array or table under this
  // node carries it too.
  if (node.PeekData()) DumpData(out, *node.PeekData(), indent + "  = ");
  for (const auto& child : node.Children()) DumpNode(out, *child, indent + "  ");
}

void DumpData(std::string& out, const exfile::CDefineData& d, const std::string& indent) {
  char number[64];
  switch (d.GetType()) {
    case exfile::kTypeInt:
      out += indent + "int " + std::to_string(d.GetInt()) + "\n";
      break;
    case exfile::kTypeFloat:
      // Nine significant digits are enough to tell any two different floats apart.
      std::snprintf(number, sizeof number, "%.9g", d.GetFloat());
      out += indent + "float " + number + "\n";
      break;
    case exfile::kTypeString:
      out += indent + "string \"" + d.GetString() + "\"\n";
      break;
    case exfile::kTypeArray:
      out += indent + "array\n";
      for (int32_t i = 0; i < d.GetArray().Size(); ++i)
        DumpData(out, *d.GetArray().Get(i), indent + "  ");
      break;
    case exfile::kTypeTable: {
      const exfile::CDefineDataTable& t = d.GetTable();
      out += indent + "table\n";
      for (int32_t c = 0; c < t.Formats().Size(); ++c) {
        const exfile::CFormatData* f = t.Formats().Get(c);
        out += indent + "  column " + f->GetName() + " type " + std::to_string(f->m_type) +
               (f->m_key ? " key" : "") + "\n";
      }
      for (int32_t r = 0; r < t.NumRows(); ++r) {
        out += indent + "  row\n";
        // Uses the row's own length and not the number of columns.
        for (int32_t c = 0; c < t.GetRow(r)->Size(); ++c)
          DumpData(out, *t.GetRow(r)->Get(c), indent + "    ");
      }
      break;
    }
    case exfile::kTypeTree:
      out += indent + "tree\n";
      if (const exfile::CDefineDataTree* root = d.PeekTree()) DumpNode(out, *root, indent + "  ");
      break;
    default:
      // A type without a printer still leaves a line, so it shows up in a comparison.
      out += indent + "type " + std::to_string(d.GetType()) + "\n";
      break;
  }
}

}  // namespace

std::string DumpDefineData(const exfile::CDefineDataFactory& set) {
  std::vector<std::pair<std::string, const exfile::CDefineData*>> all;
  for (const auto& [masked, data] : set.Definitions())
    all.emplace_back(exfile::MaskText(masked), data.get());
  // Sorting by the names after MaskText makes the text independent of the order in which the set
  // holds its definitions.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [name, data] : all) {
    out += "def " + name + "\n";
    DumpData(out, *data, "  ");
  }
  return out;
}

}  // namespace omrtest
