// The movie glue: the game's layer over the movie player.
#pragma once

// 1 while no movie is in progress.
extern int bMovieDonePlaying;
