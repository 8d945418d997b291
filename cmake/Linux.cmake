# The native Linux edition: the same core (base, keys, preferences, the
# window's commands) with a Qt 6 Widgets front end (linux/), built with the
# host compiler. Qt comes from Debian's qt6-base-dev (Qt 6.4).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Test)

set(PALVERO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
include_directories(${CMAKE_BINARY_DIR}/generated)
# The same commit gives the same bytes in any build folder; unused sections go.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=
                    -ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -Wl,--as-needed)
# Qt's resources without the files' dates, which a checkout sets anew.
set(CMAKE_AUTORCC_OPTIONS --format-version 1)
# The Debian package (target deb), and the hardening Debian's own packages are
# built with, for every target below.
include(${CMAKE_CURRENT_LIST_DIR}/Debian.cmake)

function(palvero_warnings target)
  target_compile_options(${target} PRIVATE ${PALVERO_WARNINGS})
endfunction()

add_subdirectory(base)
add_subdirectory(toolkit)
add_subdirectory(keys)
add_subdirectory(preferences)
add_subdirectory(resources)
add_subdirectory(window)
add_subdirectory(cli)
add_subdirectory(linux)

option(PALVERO_TESTS "Build the tests" ON)
if(PALVERO_TESTS)
  enable_testing()
  add_subdirectory(tests/linux)
endif()
add_subdirectory(bench/linux)
