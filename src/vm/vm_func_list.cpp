// The native view of the program's function list.
#include "vm/vm_func_list.h"

#include "vm/zub_records.h"

namespace halm3vm {

void CVMFuncList::Build(const std::vector<CFunction>& functions) {
  Clear();
  m_names.reserve(functions.size());
  m_numbers.reserve(functions.size());
  for (size_t i = 0; i < functions.size(); ++i) {
    m_names.push_back(functions[i].m_name);
    m_numbers[functions[i].m_name] = int(i);  // a later function of the same name wins
  }
}

void CVMFuncList::Clear() {
  m_names.clear();
  m_numbers.clear();
}

const char* CVMFuncList::GetName(int index) {
  if (index < 0 || size_t(index) >= m_names.size()) return nullptr;
  return m_names[size_t(index)].c_str();
}

int CVMFuncList::Find(const char* name) {
  if (!name) return -1;
  auto it = m_numbers.find(name);
  return it == m_numbers.end() ? -1 : it->second;
}

}  // namespace halm3vm
