# Source lists are globbed per folder so that adding a module never means editing a build file.

# zt_add_library(NAME DIRS dir... [LIBS lib...] [PUBLIC_INCLUDE dir...])
# A library of every .cpp under the folders; an interface library while it has none.
function(zt_add_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;PUBLIC_INCLUDE" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.S)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE} PRIVATE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${ARG_PUBLIC_INCLUDE})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# zt_add_host_library(NAME DIRS dir... [LIBS lib...])
# One of the engine's own shared libraries over a desktop toolkit (GTK, GStreamer, WebKitGTK), which
# the host layer loads at first use (ZtWin32LoadHostLibrary) from ZT_HOST_LIBRARY_DIR or from beside
# the executable, so the engine itself never links the toolkit.
function(zt_add_host_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
        list(APPEND sources ${found})
    endforeach()
    add_library(${name} MODULE ${sources})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ZT_HOST_LIBRARY_DIR}
        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY ZT_HOST_LIBRARIES ${name})
endfunction()
