// GUI messages and their arguments: building, reading for the script, records.
#include "parts/core/gui_message.h"

#include <cstring>

namespace partsengine {

/* ===== argument ===== */

void CGUIMessageVariable::WriteBinary(fileimage::CFileImageMaker& out) const {
  // The type goes first because the reader chooses the length of the value by it. A bool argument
  // takes 5 bytes: 4 for the type and 1 for the value.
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
  return ReadRecord(in, this);
}

// Reading and skipping share this switch so that both advance by the same number of bytes; a new
// type needs both branches here and a case in WriteBinary.
bool CGUIMessageVariable::ReadRecord(fileimage::CFileImageAnalyser& in, CGUIMessageVariable* into) {
  int32_t type = 0;
  if (!in.ReadInt(type)) return false;
  if (into) into->m_type = type;
  switch (type) {
    case kInt:
      return into ? in.ReadInt(into->m_int) : in.Skip(4);
    case kFloat:
      return into ? in.ReadFloat(into->m_float) : in.Skip(4);
    case kBool:
      return into ? in.ReadBool(into->m_bool) : in.Skip(1);
    case kString: {
      if (into) return in.ReadString(into->m_string);
      if (in.GetRemaining() == 0) return false;
      // The text's length is not stored, so skipping looks for the NUL within the remaining bytes
      // and fails if there is none. For "abc" the NUL is 3 bytes on and 4 are skipped.
      const void* end = std::memchr(in.GetPosition(), 0, in.GetRemaining());
      return end && in.Skip(static_cast<const uint8_t*>(end) - in.GetPosition() + 1);
    }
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

// The pointer leads into m_args, so a later AddInt or AddBool can make it invalid.
const CGUIMessageVariable* CGUIMessage::GetArg(int32_t index) const {
  if (index < 0 || size_t(index) >= m_args.size()) return nullptr;
  return &m_args[size_t(index)];
}

int32_t CGUIMessage::GetArgType(int32_t index) const {
  const CGUIMessageVariable* arg = GetArg(index);
  return arg ? arg->m_type : 0;
}
// The getters do not convert or check the type: asking a bool argument for its int gives the
// field's default 0.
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
  // The fallback is a member, not a temporary, so the returned reference holds as long as the
  // message does.
  return arg ? arg->m_string : m_emptyText;
}

void CGUIMessage::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_sender);
  out.WriteInt(m_tag);
  out.WriteInt(m_kind);
  out.WriteInt(int32_t(m_args.size()));
  for (const CGUIMessageVariable& arg : m_args) arg.WriteBinary(out);
}

bool CGUIMessage::ReadBinary(fileimage::CFileImageAnalyser& in) { return ReadRecord(in, this); }

bool CGUIMessage::SkipBinary(fileimage::CFileImageAnalyser& in) { return ReadRecord(in, nullptr); }

bool CGUIMessage::ReadRecord(fileimage::CFileImageAnalyser& in, CGUIMessage* into) {
  int32_t sender = 0, tag = 0, kind = 0, count = 0;
  if (!in.ReadInt(sender) || !in.ReadInt(tag) || !in.ReadInt(kind) || !in.ReadInt(count))
    return false;
  // Every argument record takes at least its four type bytes.
  if (count < 0 || size_t(count) > in.GetRemaining() / 4) return false;
  // The count is checked before memory is reserved for it: with 10 bytes left, 10 / 4 is 2 and a
  // count of 3 has already failed.
  if (into) {
    into->m_sender = sender, into->m_tag = tag, into->m_kind = kind;
    into->m_args.clear();
    into->m_args.reserve(size_t(count));
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!into) {
      if (!CGUIMessageVariable::ReadRecord(in, nullptr)) return false;
      continue;
    }
    // A fresh argument each time leaves the fields its type does not use at their defaults. If a
    // record fails, the message keeps the arguments read so far, and the caller has to discard it.
    CGUIMessageVariable arg;
    if (!CGUIMessageVariable::ReadRecord(in, &arg)) return false;
    into->m_args.push_back(std::move(arg));
  }
  return true;
}

}  // namespace partsengine
