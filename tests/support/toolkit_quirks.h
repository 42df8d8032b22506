// What every test program does about the desktop toolkits a test may load (GLib, GStreamer): the
// leaks the leak checker must not blame on the engine, and the sound output a test must not pick.
#pragma once

#include <cstdlib>

// GLib, its object system, GStreamer, the font configuration library and D-Bus (which the desktop's
// dialogs reach) keep what they allocate for the process's life.
#define ZT_TOOLKIT_LEAK_SUPPRESSIONS                                                                         \
    "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgstreamer-1.0.so\nleak:libfontconfig.so\nleak:"    \
    "libdbus-1.so\n"

// On a machine without a sound server the media framework may choose its OpenAL output, whose
// threads' thread-local blocks the leak checker faults on at exit; tests play to the other outputs
// (or none), as such a machine otherwise would. A setting made outside the test stays.
inline void ZtTestAvoidToolkitQuirks()
{
    setenv("GST_PLUGIN_FEATURE_RANK", "openalsink:NONE", 0);
}
