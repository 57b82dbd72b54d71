// IEXReader: the read interface of one loaded define-data set (or of the main EX file's list
// of sets). Names are NUL-terminated texts of the system code page; a dotted name walks a tree.
#pragma once

#include <cstdint>

#include "platform/interface.h"
#include "platform/string_wrapper.h"

// Every query answers 0, 0.0, -1 (FindRow), false or an empty text for a missing name, a
// definition of another type or an index out of range, and reports nothing. Paired overloads
// take a text key or an integer key. Out strings are written with IString::Set; a null out
// does nothing (the tree name operations then answer false).
class IEXReader : public IInterface {
 public:
  virtual bool Reload() = 0;
  virtual int32_t GetNumofRow(const char* name) = 0;
  virtual int32_t GetNumofColumn(const char* name) = 0;
  virtual int32_t GetType(const char* name) = 0;
  virtual int32_t GetArrayType(const char* name, int32_t index) = 0;
  virtual int32_t GetTableType(const char* name, int32_t row, int32_t column) = 0;
  virtual int32_t GetTableTypeByKey(const char* name, const char* key, const char* column) = 0;
  virtual int32_t GetTableTypeByKey(const char* name, int32_t key, const char* column) = 0;
  virtual int32_t GetTableTypeByColumnName(const char* name, int32_t row, const char* column) = 0;
  virtual bool IsExist(const char* name) = 0;
  virtual bool IsExistArray(const char* name, int32_t index) = 0;
  virtual bool IsExistTable(const char* name, int32_t row, int32_t column) = 0;
  virtual bool IsExistTableByKey(const char* name, const char* key, const char* column) = 0;
  virtual bool IsExistTableByKey(const char* name, int32_t key, const char* column) = 0;
  virtual bool IsExistTableByColumnName(const char* name, int32_t row, const char* column) = 0;
  virtual int32_t GetInt(const char* name) = 0;
  virtual float GetFloat(const char* name) = 0;
  virtual void GetString(const char* name, IString* out) = 0;
  virtual int32_t GetArrayInt(const char* name, int32_t index) = 0;
  virtual float GetArrayFloat(const char* name, int32_t index) = 0;
  virtual void GetArrayString(const char* name, int32_t index, IString* out) = 0;
  virtual int32_t FindRow(const char* name, const char* key) = 0;
  virtual int32_t FindRow(const char* name, int32_t key) = 0;
  virtual int32_t GetTableInt(const char* name, int32_t row, int32_t column) = 0;
  virtual float GetTableFloat(const char* name, int32_t row, int32_t column) = 0;
  virtual void GetTableString(const char* name, int32_t row, int32_t column, IString* out) = 0;
  virtual int32_t GetTableIntByKey(const char* name, const char* key, const char* column) = 0;
  virtual int32_t GetTableIntByKey(const char* name, int32_t key, const char* column) = 0;
  virtual float GetTableFloatByKey(const char* name, const char* key, const char* column) = 0;
  virtual float GetTableFloatByKey(const char* name, int32_t key, const char* column) = 0;
  virtual void GetTableStringByKey(const char* name, const char* key, const char* column,
                                   IString* out) = 0;
  virtual void GetTableStringByKey(const char* name, int32_t key, const char* column,
                                   IString* out) = 0;
  virtual int32_t GetTableIntByColumnName(const char* name, int32_t row, const char* column) = 0;
  virtual float GetTableFloatByColumnName(const char* name, int32_t row, const char* column) = 0;
  virtual void GetTableStringByColumnName(const char* name, int32_t row, const char* column,
                                          IString* out) = 0;
  // Children without data (nodes) and with data of the tree node a path names.
  virtual int32_t GetNumofTreeNode(const char* path) = 0;
  virtual int32_t GetNumofTreeData(const char* path) = 0;
  virtual bool GetTreeNodeName(const char* path, int32_t index, IString* out) = 0;
  virtual bool GetTreeDataName(const char* path, int32_t index, IString* out) = 0;
  ~IEXReader() override = default;
};
