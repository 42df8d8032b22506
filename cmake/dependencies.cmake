# Every library the engine links comes from Debian and is found through pkg-config.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(ZT_ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(ZT_CAIRO REQUIRED IMPORTED_TARGET cairo pixman-1)
pkg_check_modules(ZT_TEXT REQUIRED IMPORTED_TARGET freetype2 fontconfig)
# The shaping library is opened at run time, the first time a font is made: only its headers are
# used at build time (the text bench links it to measure it directly).
pkg_check_modules(ZT_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
add_library(zt_harfbuzz_headers INTERFACE)
target_include_directories(zt_harfbuzz_headers SYSTEM INTERFACE ${ZT_HARFBUZZ_INCLUDE_DIRS})
pkg_check_modules(ZT_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZT_JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(ZT_PCRE2 REQUIRED IMPORTED_TARGET libpcre2-16)
pkg_check_modules(ZT_FFI REQUIRED IMPORTED_TARGET libffi)
pkg_check_modules(ZT_ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(ZT_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(ZT_X11 REQUIRED IMPORTED_TARGET x11 xext xfixes xcursor xrandr)
pkg_check_modules(ZT_LCMS REQUIRED IMPORTED_TARGET lcms2)

# giflib ships no pkg-config file.
find_path(ZT_GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(ZT_GIF_LIBRARY gif REQUIRED)
add_library(zt_gif INTERFACE)
target_include_directories(zt_gif INTERFACE ${ZT_GIF_INCLUDE_DIR})
target_link_libraries(zt_gif INTERFACE ${ZT_GIF_LIBRARY})

# The benchmarks run their script workloads in the tests' scripted objects, which check with gtest.
if(ZT_TESTS OR ZT_BENCH)
    pkg_check_modules(ZT_GTEST REQUIRED IMPORTED_TARGET gtest gmock)
endif()
if(ZT_BENCH)
    pkg_check_modules(ZT_BENCHMARK REQUIRED IMPORTED_TARGET benchmark)
endif()
