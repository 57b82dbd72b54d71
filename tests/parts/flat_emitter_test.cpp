// Emitter layers played through the FLAT player: emission counts and windows, particles rebuilt
// alike from their emission frame, fades, targets, and lifetimes that emit nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "flat_play_world.h"
#include "parts/sprites/flat/flat_emitter_view.h"

namespace {

using namespace omrtest;
using partsengine::CFlatEmitterView;
using Alphas = std::vector<int32_t>;

// One layer over frames 0-9 showing the emitter "fx" of 2 x 2 dots.
FlatFile EmitterFile(const FlatEmitter& emitter, int32_t keys = 10) {
  FlatFile file;
  FlatLayer layer("emit", "fx");
  layer.keys.resize(size_t(keys));
  for (int32_t f = 0; f < keys; ++f) layer.keys[size_t(f)].x = float(5 * f);
  file.root = std::vector<FlatLayer>{layer};
  std::vector<uint8_t> lastColumn(4 * 4 * 2, 0);        // RGBA, 4 x 2
  lastColumn[3 * 4 + 3] = lastColumn[7 * 4 + 3] = 255;  // only the last column is opaque
  const FlatBytes target = Bmp32(4, 2, lastColumn);
  file.library = {{"dot.bmp", kFlatImage, FlatImageData(FlatPicture(2, 2), 0, 10)},
                  {"fx", kFlatEmitter, FlatEmitterRecord(emitter, 10)},
                  {"goal.bmp", kFlatImage, FlatImageData(target, 0, 10)}};
  return file;
}

FlatEmitter Dots(int32_t count, int32_t lifetime) {
  FlatEmitter e("dot.bmp");
  e.particleCount = count, e.lifetime = lifetime;
  return e;
}

// Plays frame by frame up to the frame; the alphas drawn at the last step, sorted.
Alphas PlayTo(PlayerWorld& world, int32_t frame) {
  Alphas drawn = world.Step(0);
  for (int32_t f = 1; f <= frame; ++f) drawn = world.Step(f % 3 == 2 ? 33 : 34);
  std::sort(drawn.begin(), drawn.end());
  return drawn;
}

TEST(FlatEmitter, EmissionCounts) {
  struct Case {
    int32_t total, frames;
    std::vector<int32_t> counts;
  } cases[] = {
      {10, 4, {2, 3, 2, 3}}, {3, 5, {1, 0, 1, 0, 1}}, {1, 3, {1, 0, 0}},
      {5, 1, {5}},           {4, 4, {1, 1, 1, 1}},    {0, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> counts;
    CFlatEmitterView::CountEmissions(c.total, c.frames, counts);
    EXPECT_EQ(counts, c.counts) << c.total << " over " << c.frames;
  }
}

// Lifetime 4 over 10 keys: emission frames 0-6, one particle each; fade-in over 5 frames tells a
// particle's age by its alpha (age x 51).
TEST(FlatEmitter, LivingParticlesAndTheirFade) {
  FlatEmitter e = Dots(7, 4);
  e.fadeIn = 5;
  struct Case {
    int32_t frame;
    Alphas alphas;
  } cases[] = {
      {0, {0}},
      {2, {0, 51, 102}},
      {3, {0, 51, 102, 153}},
      {9, {153}},  // only frame 6's particle: the window 6-9 ends at the last emission frame
  };
  for (const Case& c : cases) {
    PlayerWorld world(EmitterFile(e));
    EXPECT_EQ(PlayTo(world, c.frame), c.alphas) << "frame " << c.frame;
  }
}

TEST(FlatEmitter, TheSameFrameIsNotRedrawn) {
  PlayerWorld world(EmitterFile(Dots(7, 4)));
  EXPECT_EQ(PlayTo(world, 3).size(), 4u);
  EXPECT_EQ(world.Step(0), Alphas{});
}

// A particle comes out the same whether its frame was reached step by step (its draws and its
// targeted path kept from earlier frames) or by a seek (drawn and measured afresh), also when more
// emission frames live than an emitter keeps draws for, so that they take each other's place, and
// when emitters in several layers have filled the room the tree keeps draws in.
TEST(FlatEmitter, ParticlesRepeatWheneverTheirFrameIsRebuilt) {
  auto shown = [](PlayerWorld& world) {
    std::vector<std::array<float, 8>> quads;
    for (const auto& [number, sprite] : world.m_sprites.m_map)
      if (sprite->show) {
        const auto& v = sprite->geometry.vertices;
        quads.push_back({v[0][0], v[0][1], v[1][0], v[1][1], v[2][0], v[2][1], v[3][0], v[3][1]});
      }
    std::sort(quads.begin(), quads.end());
    return quads;
  };
  struct Case {
    int32_t count, lifetime, keys, frame, layers;
    size_t shown;
  } cases[] = {{14, 4, 10, 5, 1, 8},
               {200, 40, 60, 45, 1, 143},
               {18700, 4, 20, 16, 4, size_t(partsengine::FlatViewContext::kMaxParticles)}};
  auto file = [](const FlatEmitter& e, const Case& c) {
    FlatFile f = EmitterFile(e, c.keys);
    for (int32_t l = 1; l < c.layers; ++l) {
      f.root->push_back(f.root->front());
      f.root->back().name += std::to_string(l);
    }
    return f;
  };
  for (const Case& c : cases) {
    for (int32_t target : {0, 1, 2}) {
      FlatEmitter e = Dots(c.count, c.lifetime);
      e.shape = 1, e.shapeA = 2, e.shapeB = 1, e.speed = 3, e.speedRange = 50;
      e.historyMode = 1;
      e.targetMode = target, e.targetX = 4, e.targetY = -2, e.targetPicture = "goal.bmp";
      PlayerWorld stepped(file(e, c));
      PlayTo(stepped, c.frame);
      PlayerWorld sought(file(e, c));
      sought.Step(0);
      ASSERT_TRUE(sought.m_player->SetCurrentFrame(c.frame));
      sought.Step(0);
      const auto a = shown(stepped), b = shown(sought);
      const std::string what =
          "lifetime " + std::to_string(c.lifetime) + ", target mode " + std::to_string(target);
      EXPECT_EQ(a.size(), c.shown) << what;
      EXPECT_EQ(a, b) << what;
      // Different particles of one frame differ.
      EXPECT_NE(a.front(), a.back()) << what;
    }
  }
}

TEST(FlatEmitter, TargetsAndLifetimesThatEmitNothing) {
  {  // Aimed at the only opaque column of a picture: drawn, and every pick stays inside it.
    FlatEmitter e = Dots(40, 3);
    e.targetMode = 2, e.targetPicture = "goal.bmp", e.speed = 1;
    PlayerWorld world(EmitterFile(e));
    EXPECT_FALSE(PlayTo(world, 4).empty());
  }
  for (int32_t lifetime : {0, -5}) {
    PlayerWorld world(EmitterFile(Dots(7, lifetime)));
    EXPECT_EQ(PlayTo(world, 4), Alphas{}) << lifetime;
    EXPECT_TRUE(world.m_sprites.m_map.empty());
  }
  {  // A hidden emitter hides its particles.
    PlayerWorld world(EmitterFile(Dots(7, 4)));
    PlayTo(world, 3);
    world.m_player->m_show = false;
    world.Step(34);
    for (const auto& [number, sprite] : world.m_sprites.m_map) EXPECT_FALSE(sprite->show);
  }
}

// Everything a sprite of the fake engine shows, copied at a step.
struct Shown {
  int32_t number = 0;
  bool show = false, mipmap = false;
  int32_t z = 0, alpha = 0, drawFilter = 0, clipSprite = 0, textureFilter = 0;
  int32_t add[3] = {}, multiply[3] = {};
  std::string cg;
  partsengine::SpriteQuad geometry;
};
using Walk = std::vector<std::vector<Shown>>;  // by step, sprites by number

// What a player of the file shows at each step of a walk of frames 0-13 that then seeks back to
// frame 4 and plays 3 more, with emitters keeping their draws between frames or not.
Walk WalkShown(const FlatFile& file, bool keepDraws) {
  PlayerWorld world(file);
  world.m_player->SetKeepDraws(keepDraws);
  Walk walk;
  const auto record = [&] {
    std::vector<Shown>& step = walk.emplace_back();
    for (const auto& [number, sprite] : world.m_sprites.m_map) {
      Shown s{number,        sprite->show,       sprite->mipmap,     sprite->z,
              sprite->alpha, sprite->drawFilter, sprite->clipSprite, sprite->textureFilter};
      std::copy(sprite->add, sprite->add + 3, s.add);
      std::copy(sprite->multiply, sprite->multiply + 3, s.multiply);
      s.cg = sprite->cg, s.geometry = sprite->geometry;
      step.push_back(std::move(s));
    }
  };
  for (int32_t f = 0; f <= 13; ++f) {
    world.Step(f == 0 ? 0 : f % 3 == 2 ? 33 : 34);
    record();
  }
  if (!world.m_player->SetCurrentFrame(4)) ADD_FAILURE() << "the seek failed";
  for (int32_t f = 0; f < 4; ++f) {
    world.Step(f == 0 ? 0 : 34);
    record();
  }
  return walk;
}

// Floats compare bit for bit, but every NaN as one: a NaN's sign and payload follow the order of
// operands the compiler picked.
bool SameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The first value in which the steps differ, named; empty when they show the same.
std::string FirstDifference(const std::vector<Shown>& plain, const std::vector<Shown>& kept) {
  if (plain.size() != kept.size())
    return std::to_string(plain.size()) + " sprites, kept " + std::to_string(kept.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    const Shown &a = plain[i], &b = kept[i];
    const std::string at = "sprite " + std::to_string(a.number) + ": ";
    const auto ints = [&](const char* what, int64_t x, int64_t y) {
      return x == y ? std::string()
                    : at + what + " " + std::to_string(x) + ", kept " + std::to_string(y);
    };
    for (const std::string& d :
         {ints("number", a.number, b.number), ints("show", a.show, b.show),
          ints("mipmap", a.mipmap, b.mipmap), ints("z", a.z, b.z), ints("alpha", a.alpha, b.alpha),
          ints("draw filter", a.drawFilter, b.drawFilter),
          ints("clip sprite", a.clipSprite, b.clipSprite),
          ints("texture filter", a.textureFilter, b.textureFilter),
          ints("width", a.geometry.width, b.geometry.width),
          ints("height", a.geometry.height, b.geometry.height)})
      if (!d.empty()) return d;
    for (int c = 0; c < 3; ++c) {
      if (a.add[c] != b.add[c]) return ints("add", a.add[c], b.add[c]);
      if (a.multiply[c] != b.multiply[c]) return ints("multiply", a.multiply[c], b.multiply[c]);
    }
    if (a.cg != b.cg) return at + "picture " + a.cg + ", kept " + b.cg;
    const auto floats = [&](const std::string& what, float x, float y) {
      return SameFloat(x, y) ? std::string()
                             : at + what + " " + std::to_string(x) + ", kept " + std::to_string(y);
    };
    for (int v = 0; v < 4; ++v) {
      for (int c = 0; c < 4; ++c)
        if (std::string d = floats("vertex " + std::to_string(v) + "[" + std::to_string(c) + "]",
                                   a.geometry.vertices[v][c], b.geometry.vertices[v][c]);
            !d.empty())
          return d;
      for (int c = 0; c < 2; ++c)
        if (std::string d = floats("texel " + std::to_string(v) + "[" + std::to_string(c) + "]",
                                   a.geometry.texels[v][c], b.geometry.texels[v][c]);
            !d.empty())
          return d;
    }
  }
  return {};
}

// What a played emitter shows over a walk and a seek, for emitter setups that reach every kind of
// thing kept between frames to save work: particles' draws, targeted paths and the base of each
// age. The layer moves, turns and scales, so the recorded chain counts. The reference is the same
// walk with nothing kept, every particle built afresh from its generator at every frame: what is
// kept must show exactly the same, bit for bit.
TEST(FlatEmitter, WhatIsKeptShowsAsTheFreshBuild) {
  struct Case {
    const char* name;
    void (*set)(FlatEmitter&);
  } cases[] = {
      {"free, history 1", [](FlatEmitter& e) { e.historyMode = 1; }},
      // Every age shares the one recorded chain but falls its own way: no base is shared.
      {"history 1, falling",
       [](FlatEmitter& e) { e.historyMode = 1, e.gravity = 1, e.mass = 1, e.resistance = 2; }},
      {"point, history 1",
       [](FlatEmitter& e) { e.historyMode = 1, e.targetMode = 1, e.targetX = 2; }},
      {"point followed, axis in a cone, speeding up",
       [](FlatEmitter& e) {
         e.targetMode = 1, e.targetX = -3, e.targetY = 1, e.inheritPosition = 1;
         e.directionMode = 1, e.direction = {1, 0, 0, 40}, e.acceleration = 0.5f;
       }},
      {"picture, turned, slowing down",
       [](FlatEmitter& e) {
         e.historyMode = 2, e.targetMode = 2, e.targetPicture = "goal.bmp";
         e.shape = 3, e.shapeA = 2, e.shapeB = 1;
         e.directionMode = 4, e.direction = {0, 0, 1, 10};
         e.acceleration = -0.5f, e.turnAlongDirection = 1;
         e.rotations = {5, 10, 20, 4, 0, 0, 0, 0, 30, 60, -30, 20};
       }},
      {"circle along the motion, falling, eased",
       [](FlatEmitter& e) {
         e.shape = 2, e.shapeA = 2, e.shapeB = 0.5f;
         e.directionMode = 2, e.direction = {0, 0, 0, 30};
         e.gravity = 1, e.mass = 1, e.resistance = 0.5f;
         e.extraTravel = 2, e.extraTravelExponent = 2;
         e.scales = {0.5f, 2, 0.25f, 1, 0.2f, 0.5f, 0.1f, 1, 0.3f, 1.5f, 0.2f};
       }},
      {"no shape, against the motion, point",
       [](FlatEmitter& e) {
         e.shape = 0, e.directionMode = 3, e.direction = {0, 0, 0, 90};
         e.extraTravel = 1, e.extraTravelExponent = -2;
         e.targetMode = 1, e.targetY = 3, e.gravity = 1;
       }},
      {"from the offset, many a frame",
       [](FlatEmitter& e) {
         e.particleCount = 900, e.directionMode = 5, e.targetMode = 1, e.targetX = 1;
         e.turnAlongDirection = 1, e.historyMode = 1;
       }},
      {"narrow cones, many a frame",
       [](FlatEmitter& e) {
         e.particleCount = 300, e.directionMode = 1, e.direction = {0, 1, 0, 1};
         e.speedRange = 90;
       }},
      {"more a frame than are kept, up to the bound",
       [](FlatEmitter& e) { e.particleCount = 12000, e.targetMode = 1, e.targetX = 1; }},
      {"out of range",
       [](FlatEmitter& e) {
         e.targetMode = 1, e.targetX = 3e38f, e.speed = 1e30f;
         e.shapeA = std::numeric_limits<float>::infinity();
       }},
  };
  for (const Case& c : cases) {
    FlatEmitter e("dot.bmp");
    e.particleCount = 60, e.lifetime = 6, e.shape = 1, e.shapeA = 1, e.speed = 2;
    e.speedRange = 20, e.fadeIn = 2, e.fadeOut = 2, e.scales = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    c.set(e);
    FlatFile file = EmitterFile(e, 16);
    auto& keys = file.root->at(0).keys;
    for (size_t f = 0; f < keys.size(); ++f) {
      keys[f].y = float(f % 5), keys[f].rotateZ = float(25 * f);
      keys[f].scaleX = 1 + 0.1f * float(f);
    }
    const Walk plain = WalkShown(file, false);
    const Walk kept = WalkShown(file, true);
    ASSERT_EQ(plain.size(), kept.size());
    bool shown = false;
    for (size_t step = 0; step < plain.size(); ++step) {
      const std::string difference = FirstDifference(plain[step], kept[step]);
      ASSERT_EQ(difference, "") << c.name << ", step " << step;
      for (const Shown& sprite : plain[step]) shown = shown || sprite.show;
    }
    EXPECT_TRUE(shown) << c.name << ": nothing was shown, so nothing was compared";
  }
}

TEST(FlatEmitter, ParticlesPerFrameAreBounded) {
  PlayerWorld world(EmitterFile(Dots(1 << 20, 1), 2));
  PlayTo(world, 1);
  const auto& emitter = *world.Root().GetGraphicViews()[0]->GetEmitterView();
  EXPECT_EQ(emitter.GetParticleViewCount(), size_t(CFlatEmitterView::kMaxParticles));
}

}  // namespace
