// The input form of the library-call harnesses. Each call is two bytes of function number
// (little-endian, taken modulo the harness's count of functions), then one argument per declared
// parameter:
//   int, bool   a byte b: below 0x80 the value b - 16; 0x80 the next four bytes as int32; 0x81
//               the automatic parts number 1000010000 + the next byte
//   float       a byte b: below 0x80 the value (b - 64) / 4; else the next four bytes' bits
//   string      a length byte (at most 32 used) and that many bytes
//   references and arrays need no bytes: out-strings, int, bool and float cells, one int, one
//   float and one string array of the harness; kinds no entry takes get a null slot.
// A missing byte reads as 0. A harness may give a number of its own to the arrays' contents
// (ReadArrays): a count byte (at most 64 used) and that many ints, then the same for floats and
// for strings, each read as an argument of its type.
#include "harness/library_calls.h"

#include <algorithm>
#include <cstring>

#include "iface/library_slots.h"

namespace omrfuzz {

namespace {

int32_t ReadInt(CallReader& in) {
  const uint8_t b = in.Byte();
  if (b < 0x80) return int32_t(b) - 16;
  if (b == 0x81) return 1000010000 + in.Byte();
  return int32_t(in.Word());
}

float ReadFloat(CallReader& in) {
  const uint8_t b = in.Byte();
  if (b < 0x80) return float(int32_t(b) - 64) / 4.0f;
  float value;
  const uint32_t bits = in.Word();
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string ReadText(CallReader& in) {
  std::string text(in.Byte(), '\0');
  for (char& c : text) c = char(in.Byte());
  return text;
}

}  // namespace

uint32_t CallReader::Word() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(Byte()) << (8 * i);
  return value;
}

int32_t CallReader::Number(int32_t count) {
  const uint32_t low = Byte();
  const uint32_t high = Byte();
  return int32_t((low | high << 8) % uint32_t(count));
}

void ReadArguments(CallReader& in, const hll::Function& entry, CallCells& cells, intptr_t* slots) {
  size_t strings = 0;
  for (size_t i = 0; i < entry.parameters.Count(); ++i) {
    const hll::Type type = entry.parameters[i];
    switch (hll::KindOfType(type)) {
      case hll::SlotKind::kValue:
        slots[i] =
            type == hll::Type::kFloat ? hll::FromFloat(ReadFloat(in)) : hll::FromInt(ReadInt(in));
        break;
      case hll::SlotKind::kString: {
        common::CStringWrapper& text = cells.strings[strings++ % CallCells::kMaxStrings];
        text.Set(type == hll::Type::kString ? ReadText(in).c_str() : "");
        slots[i] = hll::FromPointer(static_cast<IString*>(&text));
        break;
      }
      case hll::SlotKind::kReference:
        slots[i] = type == hll::Type::kRefFloat ? hll::FromPointer(&cells.floats[i])
                                                : hll::FromPointer(&cells.ints[i]);
        break;
      case hll::SlotKind::kArray:
        if (type == hll::Type::kArrayInt)
          slots[i] = hll::FromPointer(static_cast<IVMArray*>(&cells.intArray));
        else if (type == hll::Type::kArrayFloat)
          slots[i] = hll::FromPointer(static_cast<IVMArray*>(&cells.floatArray));
        else if (type == hll::Type::kArrayString)
          slots[i] = hll::FromPointer(static_cast<IVMArray*>(&cells.stringArray));
        else
          slots[i] = 0;
        break;
      default:
        slots[i] = 0;
    }
  }
}

void ReadArrays(CallReader& in, CallCells& cells) {
  std::vector<int>& ints = cells.intArray.m_values;
  ints.resize(std::min<size_t>(in.Byte(), kMaxArrayElements));
  for (int& value : ints) value = ReadInt(in);
  std::vector<float>& floats = cells.floatArray.m_values;
  floats.resize(std::min<size_t>(in.Byte(), kMaxArrayElements));
  for (float& value : floats) value = ReadFloat(in);
  std::vector<common::CStringWrapper>& texts = cells.stringArray.m_values;
  texts.resize(std::min<size_t>(in.Byte(), kMaxArrayElements));
  for (common::CStringWrapper& text : texts) text.Set(ReadText(in).c_str());
}

CallsInput& CallsInput::Call(int32_t number) {
  m_bytes.push_back(uint8_t(number & 0xFF));
  m_bytes.push_back(uint8_t((number >> 8) & 0xFF));
  return *this;
}

CallsInput& CallsInput::Int(int32_t value) {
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

CallsInput& CallsInput::Float(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  m_bytes.push_back(0x80);
  Word(bits);
  return *this;
}

CallsInput& CallsInput::Text(const std::string& text) {
  const size_t length = std::min<size_t>(text.size(), 255);
  m_bytes.push_back(uint8_t(length));
  m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + ptrdiff_t(length));
  return *this;
}

CallsInput& CallsInput::Arrays(const std::vector<int32_t>& ints, const std::vector<float>& floats,
                               const std::vector<std::string>& texts) {
  m_bytes.push_back(uint8_t(std::min(ints.size(), kMaxArrayElements)));
  for (size_t i = 0; i < ints.size() && i < kMaxArrayElements; ++i) Int(ints[i]);
  m_bytes.push_back(uint8_t(std::min(floats.size(), kMaxArrayElements)));
  for (size_t i = 0; i < floats.size() && i < kMaxArrayElements; ++i) Float(floats[i]);
  m_bytes.push_back(uint8_t(std::min(texts.size(), kMaxArrayElements)));
  for (size_t i = 0; i < texts.size() && i < kMaxArrayElements; ++i) Text(texts[i]);
  return *this;
}

void CallsInput::Word(uint32_t value) {
  for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace omrfuzz
