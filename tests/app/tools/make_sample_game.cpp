// Writes the sample game folder: make_sample_game <folder>.
#include <cstdio>

#include "support/sample_game.h"

// Writes the sample game into the one folder named; returns 2 on a wrong argument count, 1 on
// failure.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_game <folder>\n");
    return 2;
  }
  if (!omrtest::WriteSampleGame(argv[1])) {
    std::fprintf(stderr, "make_sample_game: cannot write the game folder %s\n", argv[1]);
    return 1;
  }
  return 0;
}
