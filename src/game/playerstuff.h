// The players' panels and heads-up display (module playerstuff): what each
// player sees of their own state during a mission. HandlePlayerStuff, once a
// game step, animates the sprites InitPlayerStuff made (the reload panel,
// the broken-glass crack, the message slider that announces awards);
// BlitMisc, every frame at render time, draws the shells, the lives and the
// kill-lead meter and grants the kill-lead and breakables awards. The right
// player's elements mirror the left player's about the middle of the screen.
// Also the two gun-operated query panels drawn at render time (the pause
// panel and the exit query, whose steps are in pause.h), the plates the
// state machine shows and hides, the statistics panels' sprites (their
// moves and figures are in stats.h) and the reset that hides every special
// sprite.
#pragma once

#include <cstdint>

// The statistics panels, whose sprites are made here with the others.
#include "game/stats.h"

struct Ob;
struct Viewport;

struct ScreenPoint {
  int16_t x, y;
};

// Where the life icons go: ten per player, the first row of five along the
// bottom edge, the second above it; language 1 puts them in one row along
// the top edge.
constexpr int kLifeCoords = 10;
extern const ScreenPoint player_life_coords[2][kLifeCoords];
extern const ScreenPoint japanese_life_coords[2][kLifeCoords];
// Where the shells of the clip go, at most 14 per player.
constexpr int kShellCoords = 14;
extern const ScreenPoint ShellCoords[2][kShellCoords];

// The message slider of one player: a panel slides in from the screen's
// edge, then the text slides in over it, holds, and both slide out again.
struct SliderDef {
  int32_t textX, textY;
  int32_t panelFrom, panelTo, panelStep, panelInterval;  // interval in VBLs
  int32_t textFrom, textTo, textStep, textInterval;
};
extern const SliderDef slider_def[2];

// The awards a slider announces.
constexpr int SLIDER_STREAK = 0;
constexpr int SLIDER_BREAKABLES = 1;
constexpr int SLIDER_KILL_LEAD = 2;

struct SliderCtl {
  int32_t state;       // 0 idle, 1 panel in, 2 text in, 3 hold, 4 text out, 5 panel out
  int32_t kind;        // SLIDER_STREAK, SLIDER_BREAKABLES, SLIDER_KILL_LEAD
  int32_t panelX;
  int32_t textOffset;
  uint32_t time;       // VBLcounter of the last step
};
extern SliderCtl slider_ctl[2];

// The reload panel that asks an empty clip to be reloaded.
struct ReloadSliderCtl {
  int32_t state;         // 0 idle, 1 asking
  int32_t offset;        // pixels the panel is in
  uint32_t requestTime;  // VBLcounter when the request began
};
extern ReloadSliderCtl reload_slider_ctl[2];

// Each player's sprites, made hidden by InitPlayerStuff (null while not
// made).
extern Ob* reload_obptr[2];
extern Ob* crack_obptr[2];
extern Ob* slider_obptr[2];
extern Ob* slider_text_obptr[2];
// The plate over the locked third mission, the door plate of language 1 and
// the tally's bonus plate.
extern Ob* pClassifiedObj;
extern Ob* pJapanesePlate;
extern Ob* pBonusPlate;
// Once, by GameInit: makes the sprites above, all hidden. A language whose
// pause and exit panels have no layout of their own takes language 0's.
void InitPlayerStuff(void);
// Once per step in the bookkeeping.
void HandlePlayerStuff(void);
// Shows player p's broken-glass picture.
void StartCrack(int p);
// Hides the cracks and the statistics panels and stops the animations.
void HideAllSpecialObjects(void);
// Render time, every frame: the heads-up display, then the pop-up numbers.
void BlitMisc(Viewport* vp);
// Render time, every frame: each panel is drawn only while its render flag
// is set and no continue wait holds the movie; the choice under a sight
// blinks once the panel is in place.
void BlitQueryExit(Viewport* vp);
void BlitQueryQuit(Viewport* vp);
