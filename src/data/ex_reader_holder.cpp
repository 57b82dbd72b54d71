// common::CEXReader: plain-value answers over one held define-data reader.
#include "data/ex_reader_holder.h"

#include "data/ex_define_data.h"
#include "platform/string_wrapper.h"

namespace common {

// Forwards plain lookups to one reference-counted reader and turns its answers into ints, floats
// and std::string values. The constructor adds a reference of its own and the destructor gives it
// back, so the caller keeps and must still release the one it had. With a null reader the getters
// answer 0 or an empty string without a call.
CEXReader::CEXReader(IEXReader* reader) : m_reader(reader) {
  if (m_reader) m_reader->AddRef();
}

CEXReader::~CEXReader() {
  // Pairs with the constructor's AddRef; copying is deleted, so no second holder can release the
  // same reference.
  if (m_reader) m_reader->Release();
}

int32_t CEXReader::GetInt(const char* name) const { return m_reader ? m_reader->GetInt(name) : 0; }

int32_t CEXReader::GetArrayInt(const char* name, int32_t index) const {
  return m_reader ? m_reader->GetArrayInt(name, index) : 0;
}

float CEXReader::GetFloat(const char* name) const {
  return m_reader ? m_reader->GetFloat(name) : 0.0f;
}

float CEXReader::GetArrayFloat(const char* name, int32_t index) const {
  return m_reader ? m_reader->GetArrayFloat(name, index) : 0.0f;
}

int32_t CEXReader::GetArraySize(const char* name) const {
  // The type test comes first, so a name of another type gives 0 and not its own column count.
  return m_reader && m_reader->GetType(name) == exfile::kTypeArray ? m_reader->GetNumofColumn(name)
                                                                   : 0;
}

std::string CEXReader::GetString(const char* name) const {
  if (!m_reader) return {};
  CStringWrapper out;
  m_reader->GetString(name, &out);
  return out.Text();
}

std::string CEXReader::GetArrayString(const char* name, int32_t index) const {
  if (!m_reader) return {};
  CStringWrapper out;
  m_reader->GetArrayString(name, index, &out);
  return out.Text();
}

std::string CEXReader::GetTreeChildName(const char* name, int32_t index) const {
  if (!m_reader) return {};
  CStringWrapper out;
  // A false result means no such child, so the wrapper's text is not read.
  if (!m_reader->GetTreeNodeName(name, index, &out)) return {};
  return out.Text();
}

int32_t CEXReader::GetTreeNodeCount(const char* name) const {
  return m_reader ? m_reader->GetNumofTreeNode(name) : 0;
}

}  // namespace common
