// Seeds of the parts_calls target: call runs over each group of functions 0-192 (controllers,
// parts and properties, the tree, key frames with scene motion, activities, input and messages)
// and one run through all of them; then runs over each group of the later rows (controls of each
// type, the sprite kinds, FLAT, construction, 3-D layer, movie and hit test, the saved states),
// whose arguments follow the types the library's table declares.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/library_calls.h"
#include "parts/library/parts_engine_library.h"
#include "seeds/seed_folder.h"

namespace omrfuzz {

namespace {

PartsCallsInput Controllers() {
  PartsCallsInput in;
  in.Call(4).Int(0).Call(4).Int(1000010003).Call(4).Int(-1);
  in.Call(6).Int(1000010003).Call(7).Call(8).Int(1000010005).Call(9).Int(-1);
  in.Call(9).Int(100000).Call(10).Call(11).Call(73).Int(30).Int(3);
  in.Call(5).Int(1000010003).Call(5).Int(-9).Call(2).Call(0).Int(1000010004);
  in.Call(1).Call(3).Int(30).Call(12).Int(16).Int(0).Int(1);
  return in;
}

PartsCallsInput Properties() {
  PartsCallsInput in;
  in.Call(73).Int(10).Int(7).Call(80).Int(10).Float(1.5f).Float(2.5f);
  in.Call(106).Int(10).Int(300).Call(108).Int(10).Int(-1).Int(128).Int(999);
  in.Call(96).Int(10).Int(5).Call(78).Int(10).Int(11).Int(1).Call(79).Int(10).Int(1);
  in.Call(89).Int(10).Int(1).Call(98).Int(10).Call(118).Int(10).Float(2.0f);
  in.Call(124).Int(10).Float(45.0f).Call(89).Int(10).Int(1);
  in.Call(133).Int(10).Int(11).Call(135).Int(10).Int(11).Call(137).Int(10).Int(12);
  in.Call(188).Int(10).Int(1).Call(85).Int(10).Call(88).Int(10).Call(74).Int(10);
  in.Call(78).Int(11).Int(0).Int(0).Call(191).Int(11).Int(17).Call(192).Int(11);
  in.Call(12).Int(16).Int(0).Int(0);
  return in;
}

PartsCallsInput Tree() {
  PartsCallsInput in;
  in.Call(155).Int(1).Int(2).Call(155).Int(1).Int(3).Call(156).Int(1).Int(-3).Int(4);
  in.Call(155).Int(2).Int(1).Call(155).Int(1).Int(0).Call(151).Int(2).Int(0);
  in.Call(151).Int(1000010000).Int(0).Call(157).Int(1).Int(3).Call(154).Int(1);
  in.Call(159).Int(1).Int(4).Call(160).Int(1).Int(0).Call(153).Int(1).Int(4);
  in.Call(0).Int(1).Call(12).Int(16).Int(0).Int(0);
  return in;
}

PartsCallsInput KeyFrames() {
  PartsCallsInput in;
  in.Call(161).Int(10).Float(0).Float(0).Float(100).Float(50).Int(0).Int(100).Text("");
  in.Call(162).Int(10).Int(0).Int(255).Int(0).Int(100).Text("");
  in.Call(163).Int(10).Int(0).Int(0).Int(0).Int(100).Int(100).Int(100).Int(0).Int(100).Text("");
  in.Call(165).Int(10).Text("cg%d").Int(3).Int(2).Int(0).Int(100).Text("");
  in.Call(165).Int(10).Text("cg").Int(0).Int(1000).Int(0).Int(100).Text("");
  in.Call(166).Int(10).Int(50).Call(167).Int(10).Float(1).Float(2).Float(2).Float(2);
  in.Int(0).Int(100).Text("").Call(175).Int(10).Int(8).Int(0).Int(0).Int(100);
  in.Call(27).Int(8).Int(4).Int(0).Int(200).Call(28).Text("se").Int(50);
  in.Call(16).Call(20).Int(50).Int(0).Call(12).Int(16).Int(0).Int(0).Call(18);
  in.Call(21).Int(1).Call(12).Int(16).Int(0).Int(0).Call(21).Int(0).Call(19);
  in.Call(12).Int(16).Int(1).Int(0).Call(17).Call(26);
  return in;
}

PartsCallsInput Activities() {
  PartsCallsInput in;
  in.Call(30).Text("a").Call(37).Text("a").Text("x").Int(10);
  in.Call(37).Text("a").Text("y").Int(11).Call(73).Int(10).Int(5);
  in.Call(46).Text("a").Text("n").Call(50).Text("a").Text("l").Text("i").Int(3);
  in.Call(51).Text("a").Text("l").Text("j").Call(56).Text("a").Int(27);
  in.Call(41).Int(1).Text("a").Call(54).Int(0).Text("a").Text("l");
  in.Call(32).Text("a").Call(33).Text("b").Text("");
  in.Call(60).Text("a").Int(0).Call(35).Text("a").Text("act").Call(36).Text("act");
  in.Call(39).Text("a").Call(34).Text("b").Text("act").Call(40).Text("b");
  in.Call(31).Text("a").Call(29).Text("a");
  return in;
}

PartsCallsInput InputAndMessages() {
  PartsCallsInput in;
  in.Call(13).Call(73).Int(10).Int(7).Call(178).Int(10).Int(1).Call(182).Int(10).Int(1);
  in.Call(23).Text("click").Call(184).Int(10).Text("on").Int(2);
  in.Call(12).Int(16).Int(0).Int(0).Call(25).Call(15);
  in.Call(63).Call(64).Call(66).Call(67).Call(68).Int(0).Call(69).Int(0);
  in.Call(70).Int(0).Call(71).Int(0).Call(72).Int(0).Call(62).Call(61);
  in.Call(14).Call(14).Call(65).Int(10);
  return in;
}

/* ===== the rows from 193 on: arguments by the table's declared types ===== */

const hll::LibraryTable& Table() { return partsengine::PartsEngineLibrary(); }

// How the rows of a group are called: the part number as the first int, the state slot last when
// the group takes one, the given ints in turn for the others, and texts in turn.
struct Arguments {
  int32_t part = 10;
  bool stateLast = false;
  int32_t state = 1;
  std::vector<int32_t> ints = {24, 16, 2, 1, 0, 255, 128};
  std::vector<std::string> texts = {"cg"};
};

void AddRow(PartsCallsInput& in, int32_t number, const Arguments& a) {
  const hll::Function& row = *Table().At(number);
  in.Call(number);
  size_t nextInt = 0, nextText = 0;
  bool partGiven = false;
  const size_t count = row.parameters.Count();
  for (size_t i = 0; i < count; ++i) {
    const hll::Type type = row.parameters[i];
    if (type == hll::Type::kInt || type == hll::Type::kBool) {
      if (!partGiven) {
        in.Int(a.part);
        partGiven = true;
      } else if (a.stateLast && i + 1 == count) {
        in.Int(a.state);
      } else {
        in.Int(a.ints[nextInt++ % a.ints.size()]);
      }
    } else if (type == hll::Type::kFloat) {
      in.Float(0.5f + float(i));
    } else if (type == hll::Type::kString) {
      in.Text(a.texts[nextText++ % a.texts.size()]);
    }
  }
}

// Every row from first to last whose name holds the word (any row for an empty word).
void AddRows(PartsCallsInput& in, int32_t first, int32_t last, const Arguments& a,
             const char* word = "") {
  for (int32_t number = first; number <= last; ++number)
    if (std::strstr(Table().At(number)->name, word)) AddRow(in, number, a);
}

void Frame(PartsCallsInput& in, int32_t ms = 16) { in.Call(12).Int(ms).Int(0).Int(0); }

// Part 10 made a control of the type (its view made at the end of the update), then the rows of
// that control's name set and read back, with a frame between.
PartsCallsInput Control(int32_t type, const char* word) {
  PartsCallsInput in;
  in.Call(191).Int(10).Int(type).Call(192).Int(10);
  Arguments a;
  a.texts = {"cg", "label", "anim"};
  AddRows(in, 193, 396, a, word);
  Frame(in);
  a.ints = {-1, 100000, 3, 0};
  AddRows(in, 193, 396, a, word);
  Frame(in, 100);
  return in;
}

// Part 10's state 1 made each sprite kind by its rows, set and read back.
PartsCallsInput SpriteKinds(int32_t first, int32_t last) {
  PartsCallsInput in;
  Arguments a;
  a.stateLast = true;
  a.texts = {"cg", "v%d", "text<R>line"};
  in.Call(92).Int(10).Int(1);
  AddRows(in, first, last, a);
  Frame(in);
  a.ints = {0, 3, -1, 4096};
  AddRows(in, first, last, a);
  Frame(in, 50);
  return in;
}

// Part 10's state 1 plays "anim": every FLAT row, frames between.
PartsCallsInput Flat() {
  PartsCallsInput in;
  Arguments a;
  a.stateLast = true;
  a.texts = {"anim", "img.bmp", "cg"};
  a.ints = {4, 0, 1, 2};
  in.Call(92).Int(10).Int(1).Call(487).Int(10).Text("anim").Int(1);
  Frame(in);
  AddRows(in, 488, 518, a);
  Frame(in, 200);
  a.texts = {"loop", "se", "anim"};
  AddRows(in, 489, 518, a);
  Frame(in, 33);
  return in;
}

// Part 10's state 1 as a construction sprite: every step added with small sizes, built, listed,
// then a step from the arrays.
PartsCallsInput Construction() {
  PartsCallsInput in;
  Arguments a;
  a.stateLast = true;
  a.ints = {8, 6, 1, 2, 200, 100, 50, 255};
  a.texts = {"cg", "text"};
  in.Call(92).Int(10).Int(1);
  AddRows(in, 519, 540, a);
  Frame(in);
  std::vector<int32_t> ints = {10, 1, 0, 0, 0, 8, 8};
  ints.resize(33, 1);
  in.Call(int32_t(Table().functions.size())).Arrays(ints, {1.0f, 0.5f}, {"text", "cg"});
  in.Call(541).Call(540).Int(10).Int(1).Call(535).Int(10).Int(1);
  in.Call(int32_t(Table().functions.size())).Arrays({10, 0, 1}, {}, {"", ""});
  in.Call(542);
  Frame(in);
  return in;
}

// 3-D layers, a movie of the parts state seeds' file, a part's sound and hit tests.
PartsCallsInput LayerMovieHitTest() {
  PartsCallsInput in;
  Arguments a;
  a.ints = {1, 0, 0, 16, 16, 1, 1};
  a.texts = {PartsStateMovie()};
  in.Call(92).Int(10).Int(1);
  AddRows(in, 543, 551, a);
  Frame(in);
  in.Call(548).Int(10).Int(1);
  Frame(in, 600);
  for (int32_t n : {549, 551}) AddRow(in, n, a);
  a.ints = {1, 3, 2};
  AddRows(in, 543, 551, a);
  return in;
}

// Parts of several kinds saved, marked, loaded back and into the second scene; the second
// scene's settings; one part saved and loaded.
PartsCallsInput States() {
  PartsCallsInput in;
  in.Call(397).Int(10).Text("cg").Int(0).Int(1).Call(92).Int(10).Int(1);
  in.Call(409).Int(11).Text("text").Int(1).Call(155).Int(10).Int(11);
  in.Call(191).Int(12).Int(0).Call(192).Int(12).Call(76).Int(10).Int(1);
  Frame(in);
  AddRows(in, 552, 562, Arguments{});
  in.Call(559).Call(560).Call(558).Call(559);
  Frame(in);
  in.Call(561).Int(10).Call(0).Int(10).Call(562).Int(10).Call(562).Int(13);
  Frame(in);
  return in;
}

}  // namespace

bool WritePartsCallsSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts_calls");
  const struct {
    const char* name;
    PartsCallsInput input;
  } runs[] = {{"controllers", Controllers()},
              {"properties", Properties()},
              {"tree", Tree()},
              {"key-frames", KeyFrames()},
              {"activities", Activities()},
              {"input-messages", InputAndMessages()}};
  std::vector<uint8_t> all;
  for (const auto& run : runs) {
    seeds.Add(run.name, run.input.Bytes());
    all.insert(all.end(), run.input.Bytes().begin(), run.input.Bytes().end());
  }
  seeds.Add("all", all);
  PartsCallsInput every;
  for (int32_t number = 0; number < int32_t(Table().functions.size()); ++number) every.Call(number);
  seeds.Add("every-function", every.Bytes());
  const struct {
    int32_t type;
    const char* word;
  } controls[] = {{0, "Button"},  {1, "CheckBox"}, {2, "VScrollbar"}, {2, "HScrollbar"},
                  {4, "TextBox"}, {5, "ListBox"},  {6, "ComboBox"},   {7, "MultiText"},
                  {8, "Layout"},  {9, "Radio"}};
  for (const auto& control : controls)
    seeds.Add(std::string("control-") + control.word, Control(control.type, control.word).Bytes());
  seeds.Add("sprite-kinds-pictures", SpriteKinds(397, 408).Bytes());
  seeds.Add("sprite-kinds-text", SpriteKinds(409, 441).Bytes());
  seeds.Add("sprite-kinds-gauges-numerals", SpriteKinds(442, 477).Bytes());
  seeds.Add("sprite-kinds-hit-areas", SpriteKinds(478, 486).Bytes());
  seeds.Add("flat", Flat().Bytes());
  seeds.Add("construction", Construction().Bytes());
  seeds.Add("layer-movie-hit-test", LayerMovieHitTest().Bytes());
  seeds.Add("states", States().Bytes());
  return !seeds.Failed();
}

}  // namespace omrfuzz
