// The numbering shared by the sprite sheets, sounds and definitions: change a number here and
// every generated file follows.
#pragma once

namespace layout {

// 16x16 worm cells: 27 columns (walk frame x 9 + aim frame) per row, one row per appearance.
constexpr int WORM_CELL = 16;
constexpr int WORM_COLUMNS = 27;
constexpr int WORM_ROWS = 20;

// "data/weapons.bmp": 7x7 frames side by side. Frame numbers above 127 cannot be shown.
namespace wf {
constexpr int ROCKET = 0;   // 17 fixed directions
constexpr int DART = 17;    // 17 fixed directions
constexpr int BULLET = 34;  // 1
constexpr int PELLET = 35;  // 1
constexpr int GRENADE = 36; // 4
constexpr int CLUSTER = 40; // 4
constexpr int MINE = 44;    // 2
constexpr int SHRAPNEL = 46;
constexpr int BLOOD = 48;   // 2
constexpr int FLESH = 50;   // 4
constexpr int SMOKE = 54;   // 4
constexpr int SPARK = 58;   // 4
constexpr int FLAME = 62;   // 6
constexpr int BALL = 68;    // 4
constexpr int PLASMA = 72;  // 2
constexpr int NAPALM = 74;  // 4
constexpr int BOMBLET = 78; // 2
constexpr int ACID = 80;    // 2
constexpr int EYE = 82;     // 4
constexpr int ICE = 86;     // 2
constexpr int DRILL = 88;   // 4
constexpr int SHELL = 92;   // 2
constexpr int NUKE = 94;    // 2
constexpr int EMBER = 96;   // 4
constexpr int ROCK = 100;   // 4
constexpr int STAR = 104;   // 4
constexpr int SHOCK = 108;  // 2
constexpr int LIMPET = 110; // 2
constexpr int COUNT = 112;
} // namespace wf

// "data/special.bmp": 16x16 frames side by side.
namespace sf {
constexpr int HOOK = 0;
constexpr int EXPL_SMALL = 1;  // 6
constexpr int EXPL_MEDIUM = 7; // 8
constexpr int EXPL_LARGE = 15; // 10
constexpr int SMOKE = 25;      // 6
constexpr int RESPAWN = 31;    // 8
constexpr int SPARKS = 39;     // 4
constexpr int PLASMA = 43;     // 4
constexpr int ACID = 47;       // 4
constexpr int TRAIL = 51;      // 4
constexpr int LASER = 55;      // 4
constexpr int FIRE = 59;       // 6
constexpr int DUST = 65;       // 6
constexpr int SHOCKWAVE = 71;  // 6
constexpr int EXPL_HUGE = 77;  // 12
constexpr int STARBURST = 89;  // 5
constexpr int FROST = 94;      // 4
constexpr int ZAP = 98;        // 4
constexpr int COUNT = 102;
} // namespace sf

// "data/holes.bmp": 16x16 stamps. White digs, magenta is left alone, other colours scorch.
namespace hole {
constexpr int DIG = 0;
constexpr int TINY = 1;
constexpr int SMALL = 2;
constexpr int MEDIUM = 3;
constexpr int LARGE = 4;
constexpr int HUGE = 5;
constexpr int CRATER = 6;
constexpr int BORE = 7;
constexpr int SCORCH = 8;
constexpr int ACID = 9;
constexpr int COUNT = 10;
} // namespace hole

// Sound numbers ("Sound.%d") and their files under "sound/".
namespace snd {
enum : int {
  RELOAD,
  ROPE,
  CHAT,
  HURT1,
  HURT2,
  HURT3,
  DEATH1,
  DEATH2,
  DEATH3,
  PISTOL,
  CHAINGUN,
  SHOTGUN,
  SNIPER,
  ROCKET,
  THROW,
  LASER,
  FLAMER,
  PLASMA,
  BOING,
  MINE,
  DRILL,
  EXPL_SMALL1,
  EXPL_SMALL2,
  EXPL_MEDIUM1,
  EXPL_MEDIUM2,
  EXPL_LARGE,
  EXPL_HUGE,
  RESPAWN,
  MORTAR,
  ZAP,
  WHISTLE,
  POP,
  RICOCHET,
  HEAVY_RELOAD,
  COUNT
};
} // namespace snd

// Object definitions ("Object.%d").
namespace obj {
enum : int {
  BLOOD,
  FLESH,
  DIRT,
  SHRAPNEL,
  BOMBLET,
  SMOKE,
  SPARK,
  NAPALM,
  EMBER,
  ACID_DROP,
  PLASMA_SPARK,
  FRAG,
  DEBRIS,
  METEOR,
  STAR,
  ICE_CHIP,
  DUST,
  COUNT
};
} // namespace obj

// Special definitions ("Special.%d").
namespace spc {
enum : int {
  EXPL_SMALL,
  EXPL_MEDIUM,
  EXPL_LARGE,
  EXPL_HUGE,
  IMPACT,
  SMOKE,
  RESPAWN,
  PLASMA,
  LASER_BURN,
  FIRE,
  BORE,
  TRAIL,
  ACID,
  SHOCKWAVE,
  CRATER,
  STARBURST,
  FROST,
  ZAP,
  COUNT
};
} // namespace spc

} // namespace layout
