# sarvelin_library(NAME DIR [LIBS ...]): one static library from every .cpp of a source folder.
# Libraries include from the top of the tree, so headers are named as "pipeline/VertexBatch.h".
# What differs between the desktop and the browser lives in folders named after the platform
# (desktop/ and web/, beside the shared files or one folder down); only SARVELIN_PLATFORM's are built.
function(sarvelin_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(desktop|web)/[^/]*$")
  file(GLOB platform_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${SARVELIN_PLATFORM}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*/${SARVELIN_PLATFORM}/*.cpp)
  list(APPEND sources ${platform_sources})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  # Libraries of this tree may refer to each other in both directions (the scene model and the
  # pipeline do); the linker then needs a second pass over them.
  set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
endfunction()

# sarvelin_test(NAME [LIBS ...] [SOURCES ...]): one GoogleTest executable from every .cpp of a
# tests folder, or from the sources given.
# Tests run headless: SDL's offscreen video driver (Mesa llvmpipe) and its dummy audio driver.
function(sarvelin_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # The environment is set through a launcher: a list given to the ENVIRONMENT property here
  # would be split at its semicolons on its way through test discovery.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env
      SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
      SARVELIN_FIXTURES=${PROJECT_SOURCE_DIR}/../shared/fixtures
      SARVELIN_SOURCE=${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
