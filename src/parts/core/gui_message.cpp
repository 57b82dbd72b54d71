// GUI messages and their arguments: building, reading for the script, records.
#include "parts/core/gui_message.h"

#include <cstring>

namespace partsengine {

/* ===== argument ===== */

void CGUIMessageVariable::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_type);
  switch (m_type) {
    case kInt:
      out.WriteInt(m_int);
      break;
    case kFloat:
      out.WriteFloat(m_float);
      break;
    case kBool:
      out.WriteBool(m_bool);
      break;
    case kString:
      out.WriteString(m_string);
      break;
    default:
      break;
  }
}

bool CGUIMessageVariable::ReadBinary(fileimage::CFileImageAnalyser& in) {
  if (!in.ReadInt(m_type)) return false;
  switch (m_type) {
    case kInt:
      return in.ReadInt(m_int);
    case kFloat:
      return in.ReadFloat(m_float);
    case kBool:
      return in.ReadBool(m_bool);
    case kString:
      return in.ReadString(m_string);
    default:
      return true;
  }
}

/* ===== message ===== */

void CGUIMessage::AddInt(int32_t value) {
  CGUIMessageVariable arg;
  arg.m_type = CGUIMessageVariable::kInt;
  arg.m_int = value;
  m_args.push_back(std::move(arg));
}

void CGUIMessage::AddBool(bool value) {
  CGUIMessageVariable arg;
  arg.m_type = CGUIMessageVariable::kBool;
  arg.m_bool = value;
  m_args.push_back(std::move(arg));
}

const CGUIMessageVariable* CGUIMessage::GetArg(int32_t index) const {
  if (index < 0 || size_t(index) >= m_args.size()) return nullptr;
  return &m_args[size_t(index)];
}

int32_t CGUIMessage::GetArgType(int32_t index) const {
  const CGUIMessageVariable* arg = GetArg(index);
  return arg ? arg->m_type : 0;
}
int32_t CGUIMessage::GetArgInt(int32_t index) const {
  const CGUIMessageVariable* arg = GetArg(index);
  return arg ? arg->m_int : 0;
}
float CGUIMessage::GetArgFloat(int32_t index) const {
  const CGUIMessageVariable* arg = GetArg(index);
  return arg ? arg->m_float : 0.0f;
}
bool CGUIMessage::GetArgBool(int32_t index) const {
  const CGUIMessageVariable* arg = GetArg(index);
  return arg ? arg->m_bool : false;
}
const std::string& CGUIMessage::GetArgString(int32_t index) const {
  const CGUIMessageVariable* arg = GetArg(index);
  return arg ? arg->m_string : m_emptyText;
}

void CGUIMessage::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_sender);
  out.WriteInt(m_tag);
  out.WriteInt(m_kind);
  out.WriteInt(int32_t(m_args.size()));
  for (const CGUIMessageVariable& arg : m_args) arg.WriteBinary(out);
}

bool CGUIMessage::ReadBinary(fileimage::CFileImageAnalyser& in) {
  int32_t count = 0;
  if (!in.ReadInt(m_sender) || !in.ReadInt(m_tag) || !in.ReadInt(m_kind) || !in.ReadInt(count))
    return false;
  // Every argument record takes at least its four type bytes.
  if (count < 0 || size_t(count) > in.GetRemaining() / 4) return false;
  m_args.clear();
  m_args.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    CGUIMessageVariable arg;
    if (!arg.ReadBinary(in)) return false;
    m_args.push_back(std::move(arg));
  }
  return true;
}

bool CGUIMessage::SkipBinary(fileimage::CFileImageAnalyser& in) {
  int32_t count = 0;
  if (!in.Skip(12) || !in.ReadInt(count)) return false;
  if (count < 0 || size_t(count) > in.GetRemaining() / 4) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0;
    if (!in.ReadInt(type)) return false;
    switch (type) {
      case CGUIMessageVariable::kInt:
      case CGUIMessageVariable::kFloat:
        if (!in.Skip(4)) return false;
        break;
      case CGUIMessageVariable::kBool:
        if (!in.Skip(1)) return false;
        break;
      case CGUIMessageVariable::kString: {
        if (in.GetRemaining() == 0) return false;
        const void* end = std::memchr(in.GetPosition(), 0, in.GetRemaining());
        if (!end) return false;
        if (!in.Skip(static_cast<const uint8_t*>(end) - in.GetPosition() + 1)) return false;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

}  // namespace partsengine
