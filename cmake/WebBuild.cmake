# The browser build (emscripten): the game client alone, as a page of static
# files in ${CMAKE_BINARY_DIR}/web. The libraries come from LUDO_WEB_DEPS, the
# folder scripts/web-deps builds from Debian's source packages; the header-only
# ones are Debian's own headers, seen through a folder of links so that nothing
# else of the host's /usr/include reaches the compiler. The server, the
# embedded server and the desktop network clients (libcurl, Boost.Beast) have
# no place in the page: platform/web/ stands in for them.
set(LUDO_WEB_DEPS "" CACHE PATH "The browser libraries built by scripts/web-deps")
if(NOT EXISTS "${LUDO_WEB_DEPS}/done")
  message(FATAL_ERROR "LUDO_WEB_DEPS=${LUDO_WEB_DEPS} holds no browser libraries: build with scripts/web")
endif()
set(sysroot ${LUDO_WEB_DEPS}/sysroot)

set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(entry nlohmann msgpack msgpack.hpp spdlog fmt CLI toml++)
  if(NOT EXISTS ${host_include}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${host_include}/${entry} SYMBOLIC)
  endif()
endforeach()

function(ludo_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${L_LIBS}"
                                           INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

ludo_web_library(SDL2::SDL2 INCLUDES ${sysroot}/include/SDL2 ${sysroot}/include LIBS ${sysroot}/lib/libSDL2.a)
ludo_web_library(ZLIB::ZLIB INCLUDES ${sysroot}/include LIBS ${sysroot}/lib/libz.a)
ludo_web_library(Freetype::Freetype INCLUDES ${sysroot}/include/freetype2 LIBS ${sysroot}/lib/libfreetype.a ZLIB::ZLIB)
ludo_web_library(SDL2_ttf::SDL2_ttf INCLUDES ${sysroot}/include/SDL2 LIBS ${sysroot}/lib/libSDL2_ttf.a Freetype::Freetype SDL2::SDL2)
ludo_web_library(SDL2_mixer::SDL2_mixer INCLUDES ${sysroot}/include/SDL2 LIBS ${sysroot}/lib/libSDL2_mixer.a SDL2::SDL2)
ludo_web_library(SDL2_image::SDL2_image)
ludo_web_library(PNG::PNG INCLUDES ${sysroot}/include LIBS ${sysroot}/lib/libpng16.a ZLIB::ZLIB)
ludo_web_library(PkgConfig::SODIUM INCLUDES ${sysroot}/include LIBS ${sysroot}/lib/libsodium.a)
ludo_web_library(Threads::Threads)
ludo_web_library(nlohmann_json::nlohmann_json INCLUDES ${host_include})
ludo_web_library(msgpackc-cxx INCLUDES ${host_include} DEFINES MSGPACK_DEFAULT_API_VERSION=3 MSGPACK_NO_BOOST)
ludo_web_library(fmt::fmt INCLUDES ${host_include} DEFINES FMT_HEADER_ONLY)
ludo_web_library(spdlog::spdlog INCLUDES ${host_include} LIBS fmt::fmt DEFINES SPDLOG_FMT_EXTERNAL SPDLOG_NO_TLS)
ludo_web_library(CLI11::CLI11 INCLUDES ${host_include})
ludo_web_library(tomlplusplus::tomlplusplus INCLUDES ${host_include})

# The fonts the renderer opens, packed into the page's file system.
set(LUDO_HOST_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu fonts packed into the page are")
set(LUDO_FONT_DIR /fonts)

# C++ exceptions are caught in the game (bad answers, bad numbers), so they are on.
# The coroutines hand over to each other by tail calls, which every browser
# of the last years runs.
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)

include_directories(${CMAKE_SOURCE_DIR})
# Standard headers the emscripten C++ library still lacks (platform/web/compat/).
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# The client's folders, in the order of the native build, and no others.
foreach(folder base engine protocol platform rules core accounts room rest online bridge match social menus rewards
               scenes app)
  add_subdirectory(${folder})
endforeach()
