// The movie glue. Until the movie work arrives no movie is ever in progress.
#include "framework/movieglue.h"

int bMovieDonePlaying = 1;
