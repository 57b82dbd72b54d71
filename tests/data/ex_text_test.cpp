// Tests of EX text definitions: values, arrays, tables, trees with the "@" attribute,
// "#gamename", their messages, and the same data read from text and from binary.
#include <gtest/gtest.h>

#include "data/ex_test_util.h"
#include "data/ex_text_analyser.h"
#include "support/ex_writer.h"

namespace {

using namespace exfile;
using namespace omrtest;

TEST(ExText, SecondDefinitionOfANameIsADuplicate) {
  CDefineDataFactory set;
  ExResult r = AnalyzeExText("x = 5\nx = 6\n", set);
  EXPECT_FALSE(r.ok);
  // The duplicate ends the analysis, but what was read before it stays in the set, so a caller
  // that gets a failure may hold a partly filled set.
  EXPECT_EQ(set.Find("x")->GetInt(), 5);
  EXPECT_EQ(r.errors, "定義名が重複しています【x】" + At(2, "x", "TOKEN_DATANAME") + "\n");
}

TEST(ExText, NamesMayBeStringLiteralsWithoutDots) {
  CDefineDataFactory set;
  EXPECT_TRUE(AnalyzeExText("\"名前\" = 1", set).ok);
  // A dot separates the levels of a tree path, as in "t.a", so a name may not contain one even
  // when it is quoted.
  ExResult r = AnalyzeExText("\"a.b\" = 1", set);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errors,
            "定義名にはドット【.】を含めないでください" + At(1, "a.b", "TOKEN_STRING") + "\n");
}

TEST(ExText, AttributeTreesMergeAcrossDefinitions) {
  CDefineDataFactory set;
  // The two parts of t merge even with another definition between them.
  ASSERT_TRUE(AnalyzeExText("@t * a = 1\nx = 0\n@t * b = 2\n", set).ok);
  EXPECT_EQ(set.Find("t.a")->GetInt(), 1);
  EXPECT_EQ(set.Find("t.b")->GetInt(), 2);

  CDefineDataFactory again;
  ExResult r = AnalyzeExText("@t * a = 1\n@t * b = 2\n@t * a = 3\n", again);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errors,
            "ツリー内に同名の定義名【a】が存在します\nツリー定義【t】のマージに失敗しました\n"
            "ツリー定義の解析に失敗しました" +
                At(3, "t", "TOKEN_DATANAME") + "\n");

  // A later plain definition reads straight into the tree and ends the attribute.
  CDefineDataFactory plain;
  r = AnalyzeExText("@t * a = 1\nt * c = 3\nt * d = 4\n", plain);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(plain.Find("t.c")->GetInt(), 3);
  EXPECT_EQ(r.errors, "定義名が重複しています【t】" + At(3, "t", "TOKEN_DATANAME") + "\n");
}

TEST(ExText, DefinitionErrors) {
  struct Case {
    const char* text;
    std::string errors;
  };
  // The whole error text is compared, so the order of the messages counts: the detail first, then
  // the line of the enclosing definition with its name. Errors within an array point at its
  // opening bracket and not at the element. A tree may go only one level deeper at a time, so "* a
  // *** b" fails in stepping from 1 to 3. Where the text ends after the asterisks there is no
  // token left to name, and the message has none.
  const Case cases[] = {
      {"@x = 1",
       "@属性を付加できるのはツリー定義のみです【x】" + At(1, "x", "TOKEN_DATANAME") + "\n"},
      {"@", "定義データは 必ず定義名から記述してください" + At(1, "@", "TOKEN_AT") + "\n"},
      {"x", "定義名の後が書かれていません" + At(1, "x", "TOKEN_DATANAME") + "\n"},
      {"x ; 1", "定義名の後は【=】【(】【*】のみ有効です" + At(1, "x", "TOKEN_DATANAME") + "\n"},
      {"x =", "右辺が存在しません\n定義の解析に失敗しました" + At(1, "x", "TOKEN_DATANAME") + "\n"},
      {"5 = 1", "定義データは 必ず定義名から記述してください" + At(1, "5", "TOKEN_NUMERAL") + "\n"},
      {"a = []", "配列にデータが記入されていません" + At(1, "[", "TOKEN_BLOCK_ARRAY_S") + "\n" +
                     "定義の解析に失敗しました" + At(1, "a", "TOKEN_DATANAME") + "\n"},
      {"a = [1 2]", "配列定義の最後は]で終わらせてください" + At(1, "[", "TOKEN_BLOCK_ARRAY_S") +
                        "\n" + "定義の解析に失敗しました" + At(1, "a", "TOKEN_DATANAME") + "\n"},
      {"a = [1,", "配列定義が不正です" + At(1, "[", "TOKEN_BLOCK_ARRAY_S") + "\n" +
                      "定義の解析に失敗しました" + At(1, "a", "TOKEN_DATANAME") + "\n"},
      {"t * a *** b", "ツリー定義は一度に２階層以上深く設定できません" +
                          At(1, "b", "TOKEN_DATANAME") + "\nツリー定義の解析に失敗しました" +
                          At(1, "t", "TOKEN_DATANAME") + "\n"},
      {"t * a = 1 ** b", "ツリー定義のノードは定義データを宣言することができません" +
                             At(1, "b", "TOKEN_DATANAME") + "\nツリー定義の解析に失敗しました" +
                             At(1, "t", "TOKEN_DATANAME") + "\n"},
      {"t * a * a", "ツリー定義のノードは、同階層で同じ名前を使用することができません。" +
                        At(1, "a", "TOKEN_DATANAME") + "\nツリー定義の解析に失敗しました" +
                        At(1, "t", "TOKEN_DATANAME") + "\n"},
      {"t * 5", "ツリー定義のノードは 必ず【定義名】【文字列】にしてください" +
                    At(1, "5", "TOKEN_NUMERAL") + "\nツリー定義の解析に失敗しました" +
                    At(1, "t", "TOKEN_DATANAME") + "\n"},
      {"t * a **", "ツリー定義の階層計算に失敗しました\nツリー定義の解析に失敗しました" +
                       At(1, "t", "TOKEN_DATANAME") + "\n"},
  };
  // A fresh set for each case keeps the names, which repeat from case to case, from being reported
  // as duplicates.
  for (const Case& c : cases) {
    CDefineDataFactory set;
    ExResult r = AnalyzeExText(c.text, set);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
}

TEST(ExText, TreeShapes) {
  CDefineDataFactory set;
  // The single asterisk before c closes the level of b and puts c beside a. The tree ends at next,
  // which has no asterisk and starts a definition of its own.
  ExResult r = AnalyzeExText("t * a ** b = 1 * c\nnext = 2", set);
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(set.Find("t.a.b")->GetInt(), 1);
  const CDefineDataTree* root = set.FindTreeNode("t");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->CountNodes(), 2);  // a and c, neither holds data
  EXPECT_EQ(set.Find("next")->GetInt(), 2);
}

TEST(ExText, TablesWithKeysInitialValuesAndConversions) {
  CDefineDataFactory set;
  // The first row fills all five columns. The second leaves three cells empty between its commas,
  // and these take the initial values of their columns: "none", 1 and 2.9.
  ExResult r = AnalyzeExText(
      "tbl(key int id, string name = \"none\", float f = 1, int i = 2.9, string s)\n"
      "{ 1, \"one\", 2, 3.9, 5;\n  2, , , , \"x\"; }\n",
      set);
  ASSERT_TRUE(r.ok) << r.errors;
  const CDefineDataTable& t = set.Find("tbl")->GetTable();
  EXPECT_EQ(t.FindRow(2), 1);
  EXPECT_EQ(t.GetCellString(1, 1), "none");
  EXPECT_EQ(t.GetCellType(0, 2), kTypeFloat);  // 2 in a float column
  EXPECT_FLOAT_EQ(t.GetCellFloat(0, 2), 2.0f);
  EXPECT_EQ(t.GetCellType(0, 3), kTypeInt);  // 3.9 in an int column
  // The fraction is dropped, not rounded: 3.9 gives 3, and the initial value 2.9 gives 2 in the
  // second row.
  EXPECT_EQ(t.GetCellInt(0, 3), 3);
  EXPECT_EQ(t.GetCellType(0, 4), kTypeInt);  // a number in a string column stays a number
  EXPECT_EQ(t.GetCellInt(0, 4), 5);
  EXPECT_FLOAT_EQ(t.GetCellFloat(1, 2), 1.0f);  // initial value converted to the column type
  EXPECT_EQ(t.GetCellInt(1, 3), 2);
}

TEST(ExText, TableErrors) {
  struct Case {
    const char* text;
    std::string errors;
  };
  // Every case ends with this line, whatever went wrong inside the table. It names the table,
  // while the message before it names the token at fault.
  const std::string failed =
      "２次元配列定義の解析に失敗しました" + At(1, "t", "TOKEN_DATANAME") + "\n";
  // A row whose last cell is written needs its semicolon, so "}" straight after "x" is an error.
  // Duplicate keys are reported with rows counted from 1: the value 5 stands in rows 1 and 3.
  // Errors in the column list end the analysis at once, so those texts need no body. In the last
  // case the text stops after ")", and the message therefore has no token.
  const Case cases[] = {
      {"t(key int id, string n = \"a\") { 1, \"x\" }",
       "２次元配列の構文が正しくありません" + At(1, "}", "TOKEN_BLOCK_DATA_E") + "\n" + failed},
      {"t(int a) { \"x\"; }", "stringにstring以外の型を代入しようとしています" +
                                  At(1, "x", "TOKEN_STRING") + "\n" + failed},
      {"t(key int id) { 5; 6; 5; }",
       "テーブルのキー値が重複しています【値：5】【行：1 ,3 ,】\n"
       "２次元配列のキー列に重複しているデータがあります\n" +
           failed},
      {"t(int a) { ; }",
       "２次元配列のデータがありませんでした" + At(1, ";", "TOKEN_SEMICOLON") + "\n" + failed},
      {"t(int a) { }",
       "２次元配列のデータがありませんでした" + At(1, "}", "TOKEN_BLOCK_DATA_E") + "\n" + failed},
      {"t(int a, int a)",
       "２次元配列のフォーマット名が重複しています" + At(1, "a", "TOKEN_DATANAME") + "\n" + failed},
      {"t(key int a, key int b)", "２次元配列のフォーマットに２つ目のキーが出現しました" +
                                      At(1, "b", "TOKEN_DATANAME") + "\n" + failed},
      {"t(key int a = 1)",
       "キーに初期値を与えることはできません" + At(1, "=", "TOKEN_EQUAL") + "\n" + failed},
      {"t(a)", "フォーマットの宣言が不正です" + At(1, "a", "TOKEN_DATANAME") + "\n" + failed},
      {"t(int a = x)", "初期値は【数値】【文字列】【式】のみ有効です" +
                           At(1, "x", "TOKEN_DATANAME") + "\n" + failed},
      {"t(int a = 1 b)", "フォーマット定義の構文が正しくありません【,】【)】のみ有効です" +
                             At(1, "b", "TOKEN_DATANAME") + "\n" + failed},
      {"t(int a) { x; }",
       "２次元配列のデータとして扱えない型です" + At(1, "x", "TOKEN_DATANAME") + "\n" + failed},
      {"t(int a)", "２次元配列のデータがありませんでした\n" + failed},
  };
  for (const Case& c : cases) {
    CDefineDataFactory set;
    ExResult r = AnalyzeExText(c.text, set);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
}

TEST(ExText, TableWithoutRowsUsesUpTheNextToken) {
  CDefineDataFactory set;
  // The token after ")" goes with the table, so "a" is lost and "= 1" starts no definition.
  ExResult r = AnalyzeExText("t(int x)\na = 1\n", set);
  EXPECT_FALSE(r.ok);
  // The table is in the set although the analysis failed later. A table without a body is accepted
  // when some token follows it; only the end of the text there is an error, as in the last case of
  // the test above.
  EXPECT_EQ(set.Find("t")->GetTable().NumRows(), 0);
  EXPECT_EQ(r.errors,
            "定義データは 必ず定義名から記述してください" + At(2, "=", "TOKEN_EQUAL") + "\n");
  // A row cut short by "}" keeps the cells it has.
  CDefineDataFactory cut;
  ASSERT_TRUE(AnalyzeExText("t(int a, int b) { 1, 2; 3, }", cut).ok);
  EXPECT_EQ(cut.Find("t")->GetTable().NumRows(), 2);
  // The second row has one cell although the table has two columns, so the length of a row cannot
  // be taken from the column list.
  EXPECT_EQ(cut.Find("t")->GetTable().GetRow(1)->Size(), 1);
}

TEST(ExText, ArraysAndGameName) {
  CDefineDataFactory set;
  // A wrong token after #gamename is reported but does not fail the analysis: the definitions
  // after it are read and the result is success with a message. So an empty error text and success
  // are separate things to check.
  ExResult r = AnalyzeExText("#gamename 5\na = [1, \"two\",]\n#gamename \"遊戯\"\n#EX #EOF", set);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.errors, "#gamenameの次のトークンは文字トークンにしてください" +
                          At(1, "5", "TOKEN_NUMERAL") + "\n");
  // The comma before "]" adds no element. Ending the text after a comma is an error instead, as "a
  // = [1," shows above.
  EXPECT_EQ(set.Find("a")->GetArray().Size(), 2);
  EXPECT_EQ(set.Find("a")->GetArrayString(1), "two");
  // The set holds the name in the system code page, so it is converted before the comparison.
  EXPECT_EQ(platform::ToUtf8(set.GetGameName()), "遊戯");
  CDefineDataFactory end;
  ExResult last = AnalyzeExText("#gamename", end);
  EXPECT_TRUE(last.ok);
  EXPECT_EQ(last.errors, "#gamenameの次のトークンが存在しません\n");
}

// The same data as EX text and as a binary image must give identical sets.
TEST(ExText, TextAndBinaryFormsReadBackIdentically) {
  // The last cell is written as 2 in a float column. The text reader converts it, and the two
  // forms agree only because of that.
  const char* text =
      "i = -5\n"
      "f = 1.25\n"
      "s = \"text\"\n"
      "arr = [1, \"two\", 3.5]\n"
      "tbl(key int id, string name, float w)\n"
      "{ 1, \"one\", 0.5;\n  2, \"two\", 2; }\n"
      "tr * a ** x = 7 ** y = \"why\" * c = [1, 2]\n";
  CDefineDataFactory fromText;
  ExResult r = AnalyzeExText(text, fromText);
  ASSERT_TRUE(r.ok) << r.errors;

  ExColumn id{1, "id", true, {}}, name{3, "name", false, {}}, w{2, "w", false, {}};
  // These entries repeat the text one for one, and a change to either must be made in both. The
  // last cell is a float 2.0 here, since it must match the value after conversion. The tree's name
  // is given twice, for the entry and for its root branch.
  ExEntries entries = {
      {"i", ExInt(-5)},
      {"f", ExFloat(1.25f)},
      {"s", ExString("text")},
      {"arr", ExArray({ExInt(1), ExString("two"), ExFloat(3.5f)})},
      {"tbl", ExTable({id, name, w}, {{ExInt(1), ExString("one"), ExFloat(0.5f)},
                                      {ExInt(2), ExString("two"), ExFloat(2.0f)}})},
      {"tr",
       ExTree(ExBranch("tr", {ExBranch("a", {ExLeaf("x", ExInt(7)), ExLeaf("y", ExString("why"))}),
                              ExLeaf("c", ExArray({ExInt(1), ExInt(2)}))}))},
  };
  CDefineDataFactory fromBinary;
  ExResult b = AnalyzeExBinary(WriteExBinary(entries), fromBinary);
  ASSERT_TRUE(b.ok) << b.errors;
  EXPECT_EQ(DumpDefineData(fromText), DumpDefineData(fromBinary));
  // Two dumps that both lacked the tree would also be equal, so this checks that a node from its
  // deepest level is really there.
  EXPECT_NE(DumpDefineData(fromText).find("node y"), std::string::npos);
}

}  // namespace
