# The built-in map theme's tiles, rendered by our own tool from Natural Earth
# outlines into a cache folder outside the build tree (named after the tool
# and its inputs, so a fresh clone on the same machine or CI cache renders
# nothing), then packed into a binary resource next to the program, which
# skips the compiler altogether.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SHAPELIB REQUIRED IMPORTED_TARGET shapelib)
set(ZORVA_NATURAL_EARTH_DIR "$ENV{HOME}/.cache/zorvavpn-data/naturalearth" CACHE PATH
    "Folder with naturalearth_lowres.shp (unpacked by scripts/setup-debian.sh)")
set(_zorva_ne_shp ${ZORVA_NATURAL_EARTH_DIR}/naturalearth_lowres.shp)
if(NOT EXISTS ${_zorva_ne_shp})
  message(FATAL_ERROR "Natural Earth outlines missing at ${_zorva_ne_shp}: run scripts/setup-debian.sh")
endif()

add_executable(render_map_tiles ${CMAKE_CURRENT_LIST_DIR}/render_map_tiles.cpp)
target_link_libraries(render_map_tiles PRIVATE Qt6::Gui PkgConfig::SHAPELIB)
# The tool runs during every build that needs it: no sanitizer slow-down.
target_compile_options(render_map_tiles PRIVATE -O2 -fno-sanitize=all)
target_link_options(render_map_tiles PRIVATE -fno-sanitize=all)
set_target_properties(render_map_tiles PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/render_map_tiles.cpp _zorva_tool_hash)
file(SHA256 ${_zorva_ne_shp} _zorva_shp_hash)
string(SHA256 _zorva_tiles_key "${_zorva_tool_hash}${_zorva_shp_hash}")
string(SUBSTRING ${_zorva_tiles_key} 0 16 _zorva_tiles_key)
set(ZORVA_TILE_CACHE "$ENV{HOME}/.cache/zorvavpn-tiles/${_zorva_tiles_key}" CACHE INTERNAL "")

set(_zorva_tiles_qrc ${CMAKE_BINARY_DIR}/map_tiles/map_tiles.qrc)
set(ZORVA_MAP_TILES_RCC ${CMAKE_BINARY_DIR}/bin/map_tiles.rcc)
add_custom_command(OUTPUT ${_zorva_tiles_qrc}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/map_tiles
  COMMAND render_map_tiles --shapefile ${_zorva_ne_shp} --cache ${ZORVA_TILE_CACHE}
          --theme mapDynamicSummer --qrc ${_zorva_tiles_qrc} --jobs 3
  DEPENDS render_map_tiles ${_zorva_ne_shp}
  COMMENT "Map tiles (rendered once into ${ZORVA_TILE_CACHE})" VERBATIM)
add_custom_command(OUTPUT ${ZORVA_MAP_TILES_RCC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND Qt6::rcc --binary --no-compress -o ${ZORVA_MAP_TILES_RCC} ${_zorva_tiles_qrc}
  DEPENDS ${_zorva_tiles_qrc}
  COMMENT "Packing the map tiles" VERBATIM)
add_custom_target(map_tiles DEPENDS ${ZORVA_MAP_TILES_RCC})
