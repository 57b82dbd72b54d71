// The incremental search edit in the variable viewer's tab strip: each change of its text
// filters the globals view and brings that view's tab to the front.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/kit/edit_control.h"
#include "tools/kit/tab_window.h"

namespace dpvariable {

class CVarDocument;

class CIncSearchWnd {
 public:
  static constexpr uint64_t kControlId = 201;
  // The most bytes of the edit's text the filter takes.
  static constexpr size_t kFilterLimit = 1022;

  virtual ~CIncSearchWnd() = default;

  // Makes the empty, bordered edit (font 12 "ＭＳゴシック") in the tab window, which places it
  // right of the tabs and hands it each change; the document is not owned.
  bool Create(CTabWindow& tabWindow, void* instance, CVarDocument* document);
  dpanalysis::CEditWnd& Edit() { return m_edit; }

 private:
  bool Filter();

  dpanalysis::CEditWnd m_edit{dpanalysis::KitCopy::kVariable};
  CVarDocument* m_document = nullptr;
};

}  // namespace dpvariable
