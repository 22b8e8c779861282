# System libraries, all found through pkg-config as imported targets (PkgConfig::NAME).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample libswscale)
pkg_check_modules(SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample libavutil)
find_package(JPEG REQUIRED)
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)

# What the desktop's own parts link: OpenGL through libepoxy, faces found by fontconfig, sound
# resampled by libswresample.
set(SARVELIN_GL_LIBS PkgConfig::EPOXY)
set(SARVELIN_FONT_MATCH_LIBS PkgConfig::FONTCONFIG)
set(SARVELIN_RESAMPLE_LIBS PkgConfig::SWRESAMPLE)

if(SARVELIN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SARVELIN_BENCH)
  find_package(benchmark REQUIRED)
endif()
