// Loading the movie layer for the host's wave output and media control devices.

#include <dlfcn.h>

#include "movie_layer_private.h"
#include "zt_win32_module.h"

namespace zt_win32 {

const ZtMovieLayer* MovieLayer()
{
    static bool tried = false;
    static const ZtMovieLayer* layer = nullptr;
    if (tried) return layer;
    tried = true;
    void* library = ZtWin32LoadHostLibrary(ZT_MOVIE_LAYER_FILE);
    if (library == nullptr) return nullptr;
    auto open = reinterpret_cast<ZtMovieLayerOpenFunction>(dlsym(library, ZT_MOVIE_LAYER_ENTRY));
    const ZtMovieLayer* opened = open != nullptr ? open() : nullptr;
    if (opened != nullptr && opened->version == ZT_MOVIE_LAYER_VERSION) layer = opened;
    return layer;
}

} // namespace zt_win32
