// The variable viewer's model: every question its views ask, answered on the spot from the paused
// VM's debug views (it keeps no copy of the script's data), and the globals the ".DebugV" groups
// and the filter let the globals view list.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/debugger/debugv_file.h"

class IVMDebug;
class IVMDebugPage;
class IVMDebugZubFile;

namespace dpvariable {

/*
 * Texts go into the caller's string. Cell operations answer false, and change nothing, for a page
 * without memory or an index outside its cells (size / 4); label operations answer false when the
 * VM has no name. Type, value and summary texts always produce a text. Widths count single-byte
 * cells: a character takes as many cells as it has bytes.
 */
class CVarDocument {
 public:
  CVarDocument() = default;
  CVarDocument(const CVarDocument&) = delete;
  CVarDocument& operator=(const CVarDocument&) = delete;
  virtual ~CVarDocument() = default;

  /* ===== connection and lists (var_document.cpp) ===== */

  // Takes the VM from the main system and its run control, page and program-name views; false
  // at the first one missing (the VM hands them out only in debug mode).
  bool Attach();
  // Reads the ".DebugV" file until a read succeeds (a missing or damaged file answers false and
  // is tried again next time; after a success the path is no longer read), then lists the
  // globals anew and measures their type and name columns.
  bool Rebuild(std::string_view debugVPath);
  // Null keeps the current filter; either way the shown list is made again.
  void SetFilter(const char* text);

  int32_t GetVarGroupCount() const { return int32_t(m_groups.names.size()); }
  // "ルート" for an index outside the list.
  std::string GetVarGroupName(int32_t group) const;
  bool IsVarGroupShown(int32_t group) const;
  // The group's flag; the caller re-applies the filter to update the shown list.
  void SetVarGroupShown(int32_t group, bool shown);

  // The bytes of every page's memory; 0 without the page view.
  int64_t GetHeapBytes();
  // Compares every page's reference count with the references the heap and both stacks hold.
  // True when all agree; the report lists each difference, or names the walk that failed.
  bool FindPageLeaks(std::string& report);

  /* ===== cells and labels (var_document.cpp) ===== */

  bool GetCell(int32_t page, int32_t index, int32_t& value);
  bool SetCell(int32_t page, int32_t index, int32_t value);
  int32_t GetCellCount(int32_t page);
  bool GetGlobalValue(int32_t global, int32_t& value);
  bool SetGlobalValue(int32_t global, int32_t value);
  bool GetGlobalLabel(int32_t global, std::string& text);
  // The compiled name of the innermost call's function.
  bool GetCurrentFuncName(std::string& text);
  bool GetCurrentLocalLabel(int32_t variable, std::string& text);
  bool GetCurrentLocalValue(int32_t variable, int32_t& value);
  bool SetCurrentLocalValue(int32_t variable, int32_t value);
  int32_t GetFrameLocalCount(int32_t localPage);
  bool GetFrameLocalType(int32_t localPage, int32_t variable, int32_t& type);
  bool GetFrameLocalLabel(int32_t localPage, int32_t variable, std::string& text);
  int32_t GetPageMemberCount(int32_t structPage);
  bool GetPageMemberType(int32_t structPage, int32_t member, int32_t& type);
  bool GetPageMemberLabel(int32_t structPage, int32_t member, std::string& text);
  // The struct's name, or the default when the VM has none (then false).
  bool GetStructLabel(int32_t structIndex, std::string_view defaultText, std::string& text);
  int32_t GetDelegateCount(int32_t delegatePage);
  bool GetDelegateObject(int32_t delegatePage, int32_t entry, int32_t& object);

  /* ===== texts (var_texts.cpp) ===== */

  bool GetTypeText(int32_t type, int32_t cell, std::string& text);
  bool GetValueText(int32_t type, int32_t cell, std::string& text);
  bool GetPageSummary(int32_t page, std::string& text);
  // False, with no text, for an array type the viewer does not name.
  bool GetArrayTypeText(int32_t arrayPage, std::string& text);
  // The element type of a one-dimensional array; the array's own code for a page of sub-arrays.
  bool GetArrayElementType(int32_t arrayPage, int32_t& type);
  bool GetArrayElementText(int32_t arrayPage, int32_t index, std::string& text);
  bool GetCurrentLocalValueText(int32_t variable, std::string& text);
  bool GetFrameLocalTypeText(int32_t localPage, int32_t variable, std::string& text);
  bool GetFrameLocalValueText(int32_t localPage, int32_t variable, std::string& text);
  bool GetPageMemberTypeText(int32_t structPage, int32_t member, std::string& text);
  bool GetPageMemberValueText(int32_t structPage, int32_t member, std::string& text);
  // The display name of a call's function on the function stack: entry 0 is the second-outermost
  // call and entry depth - 2 the innermost; the entry function's call has no entry.
  bool GetStackFuncName(int32_t entry, std::string& text);
  // "%6d <%s> (%d)": the object, the function's name ("???" without) and the third cell.
  bool GetDelegateText(int32_t delegatePage, int32_t entry, std::string& text);

  /* ===== column widths (var_texts.cpp): the widest text over rows 0 to count - 1 ===== */

  int GetWidestGlobalType(int32_t count);
  int GetWidestGlobalName(int32_t count);
  int GetWidestGlobalValue(int32_t count);
  int GetWidestPageSummary(int32_t count);
  int GetWidestCurrentLocalType(int32_t count);
  int GetWidestCurrentLocalName(int32_t count);
  int GetWidestCurrentLocalValue(int32_t count);
  int GetWidestFrameLocalType(int32_t localPage, int32_t count);
  int GetWidestFrameLocalName(int32_t localPage, int32_t count);
  int GetWidestFrameLocalValue(int32_t localPage, int32_t count);
  int GetWidestMemberType(int32_t structPage, int32_t count);
  int GetWidestMemberName(int32_t structPage, int32_t count);
  int GetWidestMemberValue(int32_t structPage, int32_t count);
  int GetWidestArrayElement(int32_t arrayPage, int32_t count);
  // The widest element over all cells of the page.
  int GetArrayValueWidth(int32_t arrayPage);
  int GetWidestStackFuncName(int32_t count);
  // The widest member name of the page's struct, measured once per struct.
  int GetPageMemberNameWidth(int32_t structPage);
  // Measured by Rebuild over all globals.
  int GetGlobalTypeWidth() const { return m_globalTypeWidth; }
  int GetGlobalNameWidth() const { return m_globalNameWidth; }

  // The VM's page and program-name views the document reads (null before Attach); the views
  // read them too for page kinds, counts, names and types.
  IVMDebugPage* PageView() const { return m_page; }
  IVMDebugZubFile* NameView() const { return m_zubFile; }

  // The globals the globals view lists, in display order; read by that view and its search.
  std::vector<int32_t> m_shownList;

 private:
  void OfferGlobal(int32_t global);
  int32_t CurrentFunction();
  // Any type text, with the dimension suffix of the value's page where the type has one.
  std::string TypeText(int32_t type, int32_t cell);
  std::string ValueText(int32_t type, int32_t cell);
  std::string StructName(int32_t structIndex);

  IVMDebug* m_debug = nullptr;
  IVMDebugPage* m_page = nullptr;
  IVMDebugZubFile* m_zubFile = nullptr;
  VarGroups m_groups;
  std::vector<int32_t> m_groupShown;  // 1 shown, 0 hidden, one per group
  bool m_fileRead = false;
  std::map<std::string, int32_t> m_globalIndex;  // byte order
  std::string m_filter;
  int m_globalTypeWidth = 0;
  int m_globalNameWidth = 0;
  std::map<int32_t, int> m_memberNameWidths;  // struct index -> width
};

}  // namespace dpvariable
