// The movie layer as the host's sound devices use it: loaded at the first device that plays, and
// null when its library or the media framework is absent (the devices then play against the clock
// alone). Main thread only.
#pragma once

#include "zt_movie_layer.h"

namespace zt_win32 {

const ZtMovieLayer* MovieLayer();

} // namespace zt_win32
