// Tests of the EX define-data model: masking, name and tree lookups, key search, key checks and
// tree merges.
#include "data/ex_define_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/heap_watch.h"
#include "platform/codepage.h"

namespace {

using namespace exfile;

TEST(ExDefineData, ValuesAreMaskedInMemoryAndPlainWhenRead) {
  CDefineData d;
  d.SetString("secret");
  // The object's bytes never hold the plain text (short strings live inside the object).
  const char* bytes = reinterpret_cast<const char*>(&d);
  EXPECT_EQ(std::string(bytes, sizeof d).find("secret"), std::string::npos);
  EXPECT_EQ(d.GetString(), "secret");
  EXPECT_EQ(d.GetType(), kTypeString);

  d.SetFloat(2.5f);  // storing a float keeps the integer (0) as it was
  EXPECT_EQ(d.GetType(), kTypeFloat);
  EXPECT_EQ(d.GetInt(), 0);
  EXPECT_FLOAT_EQ(d.GetFloat(), 2.5f);

  CFormatData f;
  EXPECT_EQ(f.GetInitialInt(), 0);
  EXPECT_EQ(f.GetInitialFloat(), 0.0f);
  EXPECT_EQ(f.GetInitialString(), "");
}

TEST(ExDefineData, SplitAndStripNames) {
  EXPECT_EQ(StripQuotes("\"abc\""), "abc");
  EXPECT_EQ(StripQuotes("a\\\"b"), "a\\\"b");  // backslash keeps the quote after it
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitDefineName("t.a.x"), (V{"t", "a", "x"}));
  EXPECT_EQ(SplitDefineName("t.\"a.b\".c"), (V{"t", "a.b", "c"}));
  EXPECT_EQ(SplitDefineName("t..x"), (V{"t", "", "x"}));
  EXPECT_EQ(SplitDefineName("t."), (V{"t"}));
  // A two-byte character whose second byte is '.' (0x2E is not a GBK trail byte, but the rule
  // is by lead byte) stays whole.
  EXPECT_EQ(SplitDefineName("\x81.x"), (V{"\x81.x"}));
  // The in-place split of look-ups gives the same components.
  std::string many;
  for (int i = 0; i < 20; ++i) many += "c" + std::to_string(i) + ".";
  for (std::string name : {"t.a.x", "t..x", "t.", ".a", "", "a", "t.\"a.b\".c", "\x81.x", "x.\x81",
                           "a\\.b", many.c_str()}) {
    const CDefineNameParts parts(name);
    const std::vector<std::string> split(parts.Get().begin(), parts.Get().end());
    EXPECT_EQ(split, SplitDefineName(name)) << name;
  }
}

// t: root "t" with child a (no data) holding x = 7, child "p.q" holding y = 8, and c = 9.
class ExTreeLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    CDefineData* t = set.Create("t");
    t->SetType(kTypeTree);
    CDefineDataTree* root = t->GetTree();
    root->SetName("t");
    root->AddChild("a")->AddChild("x")->GetData()->SetInt(7);
    root->AddChild("p.q")->AddChild("y")->GetData()->SetInt(8);
    root->AddChild("c")->GetData()->SetInt(9);
    set.Create("u")->SetInt(1);
    set.Create("quoted")->SetInt(3);
  }
  CDefineDataFactory set;
};

TEST_F(ExTreeLookup, FindsByPlainQuotedAndDottedNames) {
  ASSERT_NE(set.Find("\"quoted\""), nullptr);
  EXPECT_EQ(set.Find("\"quoted\"")->GetInt(), 3);
  ASSERT_NE(set.Find("t.a.x"), nullptr);
  EXPECT_EQ(set.Find("t.a.x")->GetInt(), 7);
  EXPECT_EQ(set.Find("t.a"), nullptr);  // a node without data is not a definition
  EXPECT_EQ(set.FindTreeNode("t"), set.Find("t")->GetTree());
  EXPECT_EQ(set.FindTreeNode("u.a"), nullptr);  // u is not a tree
  ASSERT_NE(set.Find("t.\"p.q\".y"), nullptr);
  EXPECT_EQ(set.Find("t.\"p.q\".y")->GetInt(), 8);
  EXPECT_NE(set.FindTreeNode("t.\"p.q\""), nullptr);
  // Each component must match one level: c is not below a.
  EXPECT_EQ(set.Find("t.a.c"), nullptr);
  EXPECT_EQ(set.Find("t.c")->GetInt(), 9);
  EXPECT_EQ(set.Find("nothing"), nullptr);
}

TEST_F(ExTreeLookup, ChildNameLists) {
  const CDefineDataTree* root = set.FindTreeNode("t");
  std::vector<std::string> nodes, data;
  root->GetNodeNames(nodes);
  root->GetDataNames(data);
  EXPECT_EQ(nodes, (std::vector<std::string>{"a", "p.q"}));
  EXPECT_EQ(data, (std::vector<std::string>{"c"}));
}

// A table whose int key column holds 5, 6, 5; the string column holds "x", "y", "z".
CDefineData* MakeTable(CDefineDataFactory& set, int32_t keyType = kTypeInt) {
  CDefineData* d = set.Create("tbl");
  d->SetType(kTypeTable);
  CDefineDataTable& t = d->GetTable();
  CFormatData* id = t.Formats().Add("id");
  id->m_type = keyType;
  id->m_key = true;
  t.Formats().Add("name")->m_type = kTypeString;
  const int32_t keys[] = {5, 6, 5};
  const char* names[] = {"x", "y", "z"};
  for (int r = 0; r < 3; ++r) {
    CDefineDataArray* row = t.AddRow();
    row->Add()->SetInt(keys[r]);
    row->Add()->SetString(names[r]);
  }
  return d;
}

TEST(ExDefineDataTable, FindRowAndCells) {
  CDefineDataFactory set;
  CDefineDataTable& t = MakeTable(set)->GetTable();
  EXPECT_EQ(t.FindRow(5), 0);
  EXPECT_EQ(t.FindRow(6), 1);
  EXPECT_EQ(t.FindRow(7), -1);
  EXPECT_EQ(t.GetCellString(2, 1), "z");
  EXPECT_EQ(t.GetCellType(2, 1), kTypeString);
  EXPECT_FALSE(t.IsExistCell(3, 0));
  EXPECT_FALSE(t.IsExistCell(0, 2));
  EXPECT_FALSE(t.IsExistCell(-1, 0));
  EXPECT_EQ(t.GetCellInt(0, -1), 0);

  t.Formats().Get(0)->m_key = false;
  EXPECT_EQ(t.FindRow(5), -1);  // no key column
}

TEST(ExDefineDataTable, CheckKeyReportsDuplicatesWithRowNumbers) {
  CDefineDataFactory set;
  CDefineDataTable& t = MakeTable(set)->GetTable();
  CDebugOutputWrapper errors;
  EXPECT_FALSE(t.CheckKey(errors));
  EXPECT_EQ(platform::ToUtf8(errors.GetText()),
            "テーブルのキー値が重複しています【値：5】【行：1 ,3 ,】\n");
}

TEST(ExDefineDataTable, CheckKeyOrdersStringValuesAndRefusesOtherKeyTypes) {
  CDefineDataFactory set;
  CDefineData* d = set.Create("s");
  CDefineDataTable& t = d->GetTable();
  CFormatData* k = t.Formats().Add("k");
  k->m_type = kTypeString;
  k->m_key = true;
  for (const char* v : {"b", "ab", "b", "a", "ab"}) t.AddRow()->Add()->SetString(v);
  CDebugOutputWrapper errors;
  EXPECT_FALSE(t.CheckKey(errors));
  EXPECT_EQ(platform::ToUtf8(errors.GetText()),
            "テーブルのキー値が重複しています【値：ab】【行：2 ,5 ,】\n"
            "テーブルのキー値が重複しています【値：b】【行：1 ,3 ,】\n");

  CDefineDataTable empty;
  CFormatData* e = empty.Formats().Add("k");
  e->m_type = kTypeInt;
  e->m_key = true;
  CDebugOutputWrapper none;
  EXPECT_TRUE(empty.CheckKey(none));
  e->m_type = kTypeFloat;
  EXPECT_FALSE(empty.CheckKey(none));
  EXPECT_EQ(none.GetText(), "");
}

TEST(ExDefineDataTree, MergeAddsNewNodesAndRefusesClashes) {
  CDefineDataTree target, source;
  target.SetName("t");
  source.SetName("t");
  target.AddChild("a")->GetData()->SetInt(1);
  source.AddChild("b")->GetData()->SetInt(2);
  std::string text;
  ASSERT_TRUE(CDefineDataTree::Merge(target, source, text));
  ASSERT_NE(target.FindChild("b"), nullptr);
  EXPECT_EQ(target.FindChild("b")->GetData()->GetInt(), 2);

  CDefineDataTree clash;
  clash.SetName("t");
  clash.AddChild("a")->GetData()->SetInt(3);
  EXPECT_FALSE(CDefineDataTree::Merge(target, clash, text));
  EXPECT_EQ(platform::ToUtf8(text), "ツリー内に同名の定義名【a】が存在します\n");

  CDefineDataTree other;
  other.SetName("u");
  text.clear();
  EXPECT_FALSE(CDefineDataTree::Merge(target, other, text));
  EXPECT_EQ(platform::ToUtf8(text), "ノード名が一致していません\n");
}

/* Binary trees may hold children of one name. A path takes, among the children of its next
   name, the first from which the rest of the path is found; names compare byte for byte (case
   too). The same answers must come from a node of few children as from one of many, whose names
   are indexed. */
TEST(ExDefineDataTree, DuplicateNamesAnswerTheSameWithFewAndManyChildren) {
  for (int filler : {0, 3, int(CDefineDataTree::kIndexFrom), 40, 3000}) {
    SCOPED_TRACE(filler);
    CDefineDataFactory set;
    CDefineData* t = set.Create("t");
    t->SetType(kTypeTree);
    CDefineDataTree* root = t->GetTree();
    root->SetName("t");
    for (int i = 0; i < filler / 2; ++i) root->AddChild("f" + std::to_string(i));
    CDefineDataTree* first = root->AddChild("dup");  // without x
    first->AddChild("y")->GetData()->SetInt(1);
    root->AddChild("Dup")->AddChild("x")->GetData()->SetInt(2);
    for (int i = filler / 2; i < filler; ++i) root->AddChild("f" + std::to_string(i));
    root->AddChild("dup")->AddChild("x")->GetData()->SetInt(3);
    root->AddChild("dup")->AddChild("x")->GetData()->SetInt(4);
    root->AddChild("dup")->GetData()->SetInt(5);

    EXPECT_EQ(root->FindChild("dup"), first);
    EXPECT_EQ(set.FindTreeNode("t.dup"), first);
    EXPECT_EQ(set.Find("t.dup.y")->GetInt(), 1);
    EXPECT_EQ(set.Find("t.dup.x")->GetInt(), 3);  // the second "dup", not "Dup"
    EXPECT_EQ(set.Find("t.Dup.x")->GetInt(), 2);
    EXPECT_EQ(set.Find("t.DUP.x"), nullptr);
    EXPECT_EQ(set.Find("t.dup"), nullptr);  // the first "dup" has no data
    EXPECT_EQ(set.Find("t.dup.z"), nullptr);
    if (filler > 0) {
      const std::string last = "t.f" + std::to_string(filler - 1);
      EXPECT_EQ(set.FindTreeNode(last.c_str())->GetName(), "f" + std::to_string(filler - 1));
    }
    std::vector<std::string> data;
    root->GetDataNames(data);
    EXPECT_EQ(data, std::vector<std::string>{"dup"});

    // The binary reader names a child after adding it, also after look-ups have been made.
    CDefineDataTree* renamed = root->AddChild("");
    renamed->SetName("late");
    EXPECT_EQ(root->FindChild("late"), renamed);
    EXPECT_EQ(root->FindChild(""), nullptr);
    first->SetName("first");
    EXPECT_EQ(root->FindChild("first"), first);
    EXPECT_EQ(set.Find("t.dup.y"), nullptr);
  }
}

TEST(ExDefineDataTree, LookUpsByNameAllocateNothing) {
  CDefineDataFactory set;
  CDefineData* t = set.Create("activity_of_long_name");
  t->SetType(kTypeTree);
  CDefineDataTree* root = t->GetTree();
  root->SetName("activity_of_long_name");
  for (int i = 0; i < 100; ++i)
    root->AddChild("part_of_a_long_name_" + std::to_string(i))
        ->AddChild("field_of_a_long_name")
        ->GetData()
        ->SetInt(i);
  const char* path = "activity_of_long_name.part_of_a_long_name_77.field_of_a_long_name";
  ASSERT_NE(root->FindChild("x"), root);  // the first look-up among many children indexes them
  const omrtest::HeapWatch watch;
  const CDefineData* found = set.Find(path);
  const CDefineDataTree* node = set.FindTreeNode("activity_of_long_name.part_of_a_long_name_7");
  const CDefineDataTree* child = root->FindChild("part_of_a_long_name_99");
  EXPECT_EQ(watch.Allocations(), 0u);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetInt(), 77);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetName(), "part_of_a_long_name_7");
  EXPECT_EQ(child, root->Children().back().get());
}

TEST(ExDefineDataFactory, CreateKeepsNameAsGivenAndClearEmpties) {
  CDefineDataFactory set;
  CDefineData* a = set.Create("\"a\"");
  EXPECT_EQ(set.Create("\"a\""), a);
  EXPECT_EQ(set.Find("a"), nullptr);  // Find strips quotes, Create does not
  set.SetGameName("g");
  set.Clear();
  EXPECT_TRUE(set.Definitions().empty());
  EXPECT_EQ(set.GetGameName(), "g");
}

}  // namespace
