# The layers, as the compiler sees them.
#
# Game folders compile against an include root that holds platform/ and the
# game folders and nothing else, so "engine/..." does not resolve there. Each
# target also gets a fence: a folder of stand-in headers, searched before the
# system folders, for every library the target does not wrap; including one
# stops the build with a line saying why. Without the fences <sqlite3.h> or
# <SDL2/SDL.h> would resolve from /usr/include for everyone.

# The entry headers of each library, as code spells them.
set(FT_LIBRARY_HEADERS_SDL
    SDL.h SDL_image.h SDL_ttf.h SDL_mixer.h SDL_opengl.h SDL_syswm.h
    SDL2/SDL.h SDL2/SDL_image.h SDL2/SDL_ttf.h SDL2/SDL_mixer.h SDL2/SDL_opengl.h SDL2/SDL_syswm.h)
set(FT_LIBRARY_HEADERS_FFMPEG
    libavcodec/avcodec.h libavformat/avformat.h libavutil/avutil.h libavutil/frame.h
    libavutil/imgutils.h libavutil/opt.h libavutil/dict.h libavutil/channel_layout.h
    libavutil/intreadwrite.h libswscale/swscale.h libswresample/swresample.h)
set(FT_LIBRARY_HEADERS_SQLITE sqlite3.h)
set(FT_LIBRARY_HEADERS_FONTCONFIG fontconfig/fontconfig.h)
set(FT_LIBRARY_HEADERS_GL
    GL/gl.h GL/glext.h GL/glx.h GLES2/gl2.h GLES3/gl3.h GLES3/gl31.h GLES3/gl32.h EGL/egl.h
    EGL/eglext.h epoxy/gl.h)
set(FT_LIBRARY_HEADERS_PNG png.h libpng16/png.h)
set(FT_LIBRARY_HEADERS_JSON nlohmann/json.hpp nlohmann/json_fwd.hpp)
set(FT_LIBRARIES SDL FFMPEG SQLITE FONTCONFIG GL JSON PNG)

# ft_fence(<target> [ALLOW <library>...]): stand-ins for every library in
# FT_LIBRARIES that is not allowed.
function(ft_fence target)
  cmake_parse_arguments(PARSE_ARGV 1 FENCE "" "" "ALLOW")
  set(dir ${CMAKE_BINARY_DIR}/fences/${target})
  foreach(library IN LISTS FT_LIBRARIES)
    if(library IN_LIST FENCE_ALLOW)
      continue()
    endif()
    foreach(header IN LISTS FT_LIBRARY_HEADERS_${library})
      file(CONFIGURE OUTPUT ${dir}/${header} CONTENT
           "#error \"${header} is not for ${target}: game code sees only platform/ and the game \
folders, and an engine wing sees only the libraries it wraps (engine/README.md)\"\n")
    endforeach()
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${dir})
endfunction()

# The include root of game code: platform/ and the game folders, linked in
# from the source tree. A folder that does not exist yet is linked anyway, so
# it works the moment it is created.
set(FT_GAME_FOLDERS tracing records flow scratch colouring language children)
set(FT_GAME_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/game_include)
file(MAKE_DIRECTORY ${FT_GAME_INCLUDE_ROOT})
foreach(folder IN ITEMS platform ${FT_GAME_FOLDERS})
  if(NOT IS_SYMLINK ${FT_GAME_INCLUDE_ROOT}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${FT_GAME_INCLUDE_ROOT}/${folder} SYMBOLIC)
  endif()
endforeach()

# What game code may use: platform/, the game folders, GLM (platform/math.h).
add_library(ft_platform INTERFACE)
target_include_directories(ft_platform INTERFACE ${FT_GAME_INCLUDE_ROOT})
target_link_libraries(ft_platform INTERFACE ft_options glm::glm)

# What engine code may use: the whole source root, GLM and threads.
add_library(ft_engine_base INTERFACE)
target_include_directories(ft_engine_base INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(ft_engine_base INTERFACE ft_options glm::glm Threads::Threads)

# The standard library and GLM headers that nearly every engine and game
# file includes, parsed once for each target (FT_PRECOMPILE_HEADERS) instead
# of once for every file: they are most of the time a short file takes to
# compile. Libraries a layer may not see stay out, so the fences hold.
set(FT_COMMON_HEADERS
    <algorithm> <coroutine> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <sstream> <string> <string_view> <typeindex> <unordered_map> <variant> <vector>
    <glm/geometric.hpp> <glm/vec2.hpp> <glm/vec3.hpp>)
# ft_precompile(<target> [OWN [<header>...]]): the common headers, precompiled
# once for ft_core and used from there by every target built with the same
# options (a wing, the game); OWN precompiles them for the target itself,
# with the extra headers given, for a target whose options or definitions
# differ from ft_core's (the compiler would not take ft_core's then).
function(ft_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 PCH "OWN" "" "")
  if(NOT FT_PRECOMPILE_HEADERS)
    return()
  endif()
  # A wing declared before ft_core (base) cannot reuse its headers yet.
  if(PCH_OWN OR target STREQUAL ft_core OR NOT TARGET ft_core)
    target_precompile_headers(${target} PRIVATE ${FT_COMMON_HEADERS} ${PCH_UNPARSED_ARGUMENTS})
  else()
    target_precompile_headers(${target} REUSE_FROM ft_core)
  endif()
endfunction()

# ft_wing(<name> [ALLOW <library>...] [LIBRARIES <target>...] [OPTIONS <option>...]):
# the object library ft_<name> from every .cpp under engine/<name>/, seeing the
# libraries it wraps and linking them privately (they still reach the
# program's link line), compiled with the options given besides the common ones.
function(ft_wing name)
  cmake_parse_arguments(PARSE_ARGV 1 WING "" "" "ALLOW;LIBRARIES;OPTIONS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${name}/*.cpp)
  add_library(ft_${name} OBJECT ${sources})
  target_link_libraries(ft_${name} PRIVATE ft_engine_base ${WING_LIBRARIES})
  ft_fence(ft_${name} ALLOW ${WING_ALLOW})
  if(WING_OPTIONS)
    target_compile_options(ft_${name} PRIVATE ${WING_OPTIONS})
    ft_precompile(ft_${name} OWN)
  else()
    ft_precompile(ft_${name})
  endif()
endfunction()
