// The pause panel (CONTINUE or QUIT) and the exit query (YES or NO): two
// small panels that slide down over the game and are answered with a shot.
// These are the steps of GS_PAUSE_START, GS_PAUSE, GS_QUERY_EXIT_START and
// GS_QUERY_EXIT; each panel gives back the state saved on the state stack
// when it closes. The pause states end with the bookkeeping, the exit
// query's do not, and its YES ends the step with STEP_QUIT. The panels are
// drawn at render time by BlitQueryQuit and BlitQueryExit (playerstuff.h)
// from the slide positions kept here.
#pragma once

#include "game/game.h"

// The pause panel: its slide state, its top edge, whether the choice was
// QUIT and whether the panel paused the movie. (bPaused is the game-loop
// task's, framework/gameloop.h; bQueryQuit and bQueryExit are render flags,
// framework/render.h.)
constexpr int QUERY_QUIT_SLIDE_IN = 0;
constexpr int QUERY_QUIT_WAIT = 2;
constexpr int QUERY_QUIT_SLIDE_OUT = 1;
extern int QueryQuitState;
extern int QueryQuitY;
extern int bUserIsQuitter;
extern int bQueryQuitMoviePaused;

// The exit query: the same.
constexpr int QUERY_EXIT_SLIDE_IN = 3;
constexpr int QUERY_EXIT_WAIT = 5;
constexpr int QUERY_EXIT_SLIDE_OUT = 4;
extern int QueryExitState;
extern int QueryExitY;
extern int bUserIsExitter;
extern int bQueryExitMoviePaused;

// A panel slides 4 pixels a step until its top edge is at this y.
constexpr int kQueryPanelTop = -36;
constexpr int kQueryPanelStep = 4;

// The choices' hit bands (inclusive): CONTINUE and YES above, QUIT and NO
// below.
constexpr int kQueryUpperTop = 64, kQueryUpperBottom = 86;
constexpr int kQueryLowerTop = 92, kQueryLowerBottom = 112;

// True when (x, y) lies on the choice drawn with main-bank frame `frame`:
// within half its width (halved towards zero) of the screen's middle column,
// bounds included, and within the band top..bottom.
bool QueryChoiceHit(int frame, int top, int bottom, int x, int y);

StepResult PauseStartStep(void);
StepResult PauseStep(void);
StepResult QueryExitStartStep(void);
StepResult QueryExitStep(void);
