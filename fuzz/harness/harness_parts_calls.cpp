// The parts-calls harness: the input is a run of PartsEngine calls of functions 0-192 made
// through the library's table on a fresh engine over the test host and sprite stand-in. Each
// call is two bytes of function number (little-endian, taken modulo 193), then one argument per
// declared parameter:
//   int, bool   a byte b: below 0x80 the value b - 16; 0x80 the next four bytes as int32; 0x81
//               the automatic number 1000010000 + the next byte
//   float       a byte b: below 0x80 the value (b - 64) / 4; else the next four bytes' bits
//   string      a length byte (at most 32 used) and that many bytes
//   references and arrays need no bytes: out-strings, cells and one int array of the harness.
// A missing byte reads as 0.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "platform/string_wrapper.h"
#include "support/parts/int_array.h"

namespace omrfuzz {

namespace {

constexpr int32_t kCalledFunctions = 193;
constexpr size_t kMaxCalls = 256;
constexpr size_t kMaxStringArguments = 32;

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_at >= m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(Byte()) << (8 * i);
    return value;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// The values every call may point at; they live through the whole run.
struct Cells {
  common::CStringWrapper strings[kMaxStringArguments];
  int32_t ints[26] = {};
  float floats[26] = {};
  omrtest::IntArray array;
};

int32_t ReadInt(Reader& in) {
  const uint8_t b = in.Byte();
  if (b < 0x80) return int32_t(b) - 16;
  if (b == 0x81) return 1000010000 + in.Byte();
  return int32_t(in.Word());
}

float ReadFloat(Reader& in) {
  const uint8_t b = in.Byte();
  if (b < 0x80) return float(int32_t(b) - 64) / 4.0f;
  float value;
  const uint32_t bits = in.Word();
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string ReadText(Reader& in) {
  std::string text(in.Byte(), '\0');
  for (char& c : text) c = char(in.Byte());
  return text;
}

void Call(Reader& in, Cells& cells) {
  const int32_t number =
      int32_t((uint32_t(in.Byte()) | uint32_t(in.Byte()) << 8) % uint32_t(kCalledFunctions));
  const hll::Function& row = *partsengine::PartsEngineLibrary().At(number);
  intptr_t slots[hll::Parameters::kMax + 1] = {};
  size_t strings = 0;
  for (size_t i = 0; i < row.parameters.Count(); ++i) {
    switch (row.parameters[i]) {
      case hll::Type::kFloat:
        slots[i] = hll::FromFloat(ReadFloat(in));
        break;
      case hll::Type::kString:
      case hll::Type::kRefString: {
        common::CStringWrapper& text = cells.strings[strings++ % kMaxStringArguments];
        text.Set(row.parameters[i] == hll::Type::kString ? ReadText(in).c_str() : "");
        slots[i] = hll::FromPointer(static_cast<IString*>(&text));
        break;
      }
      case hll::Type::kRefInt:
        slots[i] = hll::FromPointer(&cells.ints[i]);
        break;
      case hll::Type::kRefFloat:
        slots[i] = hll::FromPointer(&cells.floats[i]);
        break;
      case hll::Type::kArrayInt:
        slots[i] = hll::FromPointer(static_cast<IVMArray*>(&cells.array));
        break;
      default:
        slots[i] = hll::FromInt(ReadInt(in));
    }
  }
  intptr_t result = 0;
  partsengine::PartsEngineDispatch(number, slots, &result);
}

}  // namespace

PartsCallsInput& PartsCallsInput::Call(int32_t number) {
  m_bytes.push_back(uint8_t(number & 0xFF));
  m_bytes.push_back(uint8_t((number >> 8) & 0xFF));
  return *this;
}

PartsCallsInput& PartsCallsInput::Int(int32_t value) {
  if (value >= -16 && value < 0x80 - 16) {
    m_bytes.push_back(uint8_t(value + 16));
  } else if (value >= 1000010000 && value < 1000010256) {
    m_bytes.push_back(0x81);
    m_bytes.push_back(uint8_t(value - 1000010000));
  } else {
    m_bytes.push_back(0x80);
    Word(uint32_t(value));
  }
  return *this;
}

PartsCallsInput& PartsCallsInput::Float(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  m_bytes.push_back(0x80);
  Word(bits);
  return *this;
}

PartsCallsInput& PartsCallsInput::Text(const std::string& text) {
  const size_t length = std::min<size_t>(text.size(), 255);
  m_bytes.push_back(uint8_t(length));
  m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + ptrdiff_t(length));
  return *this;
}

void PartsCallsInput::Word(uint32_t value) {
  for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(value >> (8 * i)));
}

int RunPartsCalls(const uint8_t* data, size_t size) {
  QuietBoxes boxes;  // a refused cycle shows a box
  PartsSprites sprites;
  partsengine::CreatePartsEngine();
  {
    Cells cells;
    Reader in(data, size);
    for (size_t calls = 0; calls < kMaxCalls && !in.AtEnd(); ++calls) Call(in, cells);
  }
  partsengine::DeletePartsEngine();
  return 0;
}

}  // namespace omrfuzz
