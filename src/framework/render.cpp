// The game's render callback (render.h). Every routine it calls pushes its
// primitives at the head of their depth's list, and the lists are drawn from
// their heads, so at one depth the layer called first lies on top: the
// sights over everything, then the query panels, the score pages and so on
// down the calls, with the still background beneath all.
#include "framework/render.h"

#include "display/viewport.h"
#include "framework/gamehooks.h"
#include "framework/gun.h"
#include "framework/menugfx.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "framework/ob.h"
#include "framework/plotfn.h"
#include "media/nmp.h"

int bQueryQuit = 0;
int bQueryExit = 0;
int ShowHighScoreScreen = 0;
int bHandleHighScore = 0;
int ShowContinue = 0;
int blitStats = 0;
int bBlitStarTally = 0;
int bBlitCreditScreens = 0;
int bBuildTally = 0;
int bBlitTheCards = 0;
int bBlitTitle = 0;
int bBlitOptions = 0;

int bStillEnteringHighScore = 0;

void RID_Game(Viewport* vp, RID*) {
  BlitCursors(vp);
  if (bQueryQuit) BlitQueryQuit(vp);
  if (bQueryExit) BlitQueryExit(vp);
  if (ShowHighScoreScreen) DisplayHighScores(vp, ShowHighScoreScreen - 1);
  if (bHandleHighScore) bStillEnteringHighScore = HandleHighScore(vp);
  for (int p = 0; p < 2; ++p)
    if (ShowContinue & (1 << p)) BlitContinueNum(vp, p);
  for (int p = 0; p < 2; ++p)
    if (blitStats & (1 << p)) BlitStats(vp, p);
  if (bBlitStarTally) BlitStarTally(vp);
  if (bBlitCreditScreens) blitCreditScreens(vp);
  if (blitCreds) BlitCredits(vp);
  if (bBuildTally) BuildTally(vp);
  BlitMisc(vp);
  ob_plot(vp);
  // The movie-frame sprites belong to the movie in progress.
  if (validObjects && !bMovieDonePlaying) do_blit_objs(vp);
  if (bBlitTheCards) blitTheCards(vp);
  if (bBlitTitle) BlitTitle(vp);
  if (bBlitOptions) BlitOptions(vp);
  // A paused movie keeps its picture, even once it counts as done.
  if (bMovieDonePlaying && !NMPIsPaused()) draw_background(vp);
}
