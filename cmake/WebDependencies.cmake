# The libraries of the browser build: built for WebAssembly into one prefix (scripts/web-libs.sh),
# found through pkg-config there (PKG_CONFIG_LIBDIR points at it) and CMAKE_FIND_ROOT_PATH.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(JPEG REQUIRED)
# Static libraries name the ones they need only in their private link flags (vorbisfile needs
# vorbis and ogg; freetype and libpng need zlib).
foreach(module SDL2 MPG123 OPENMPT VORBISFILE PNG FREETYPE)
  set_property(TARGET PkgConfig::${module} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${${module}_STATIC_LDFLAGS})
endforeach()

# stb_image.h is a header of the desktop's system (included as stb/stb_image.h); it is copied on
# the build's own include path so that no other host header can leak into the WebAssembly build.
find_file(SARVELIN_STB_IMAGE stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(STB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
configure_file(${SARVELIN_STB_IMAGE} ${STB_INCLUDE_DIR}/stb/stb_image.h COPYONLY)

# WebGL 2 through emscripten's own OpenGL ES 3 library; faces are files packed with the page;
# sound is resampled by the audio library's own filter.
set(SARVELIN_GL_LIBS "")
set(SARVELIN_FONT_MATCH_LIBS "")
set(SARVELIN_RESAMPLE_LIBS "")
