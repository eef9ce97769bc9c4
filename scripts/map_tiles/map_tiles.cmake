# The built-in map theme's tiles, rendered by our own tool from Natural Earth
# outlines into a cache folder outside the build tree (named after the tool
# and its inputs, so a fresh clone on the same machine or CI cache renders
# nothing), then packed into a binary resource next to the program, which
# skips the compiler altogether.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SHAPELIB REQUIRED IMPORTED_TARGET shapelib)
set(ZORVA_NATURAL_EARTH_DIR "$ENV{HOME}/.cache/zorvavpn-data/naturalearth" CACHE PATH
    "Folder with naturalearth_lowres.shp (unpacked by scripts/setup-debian.sh)")
set(ZORVA_WORLD_ATLAS_DIR "$ENV{HOME}/.cache/zorvavpn-data/world-atlas" CACHE PATH
    "Folder with countries-50m.json (fetched by scripts/setup-debian.sh)")
set(_zorva_ne_shp ${ZORVA_NATURAL_EARTH_DIR}/naturalearth_lowres.shp)
set(_zorva_ne_cities ${ZORVA_NATURAL_EARTH_DIR}/naturalearth_cities.shp)
set(_zorva_ne_fine ${ZORVA_WORLD_ATLAS_DIR}/countries-50m.json)
foreach(input ${_zorva_ne_shp} ${_zorva_ne_cities} ${_zorva_ne_fine})
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "Natural Earth data missing at ${input}: run scripts/setup-debian.sh")
  endif()
endforeach()

add_executable(render_map_tiles ${CMAKE_CURRENT_LIST_DIR}/render_map_tiles.cpp)
target_link_libraries(render_map_tiles PRIVATE Qt6::Gui PkgConfig::SHAPELIB)
# The tool runs during every build that needs it: no sanitizer slow-down.
target_compile_options(render_map_tiles PRIVATE -O2 -fno-sanitize=all)
target_link_options(render_map_tiles PRIVATE -fno-sanitize=all)
set_target_properties(render_map_tiles PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/render_map_tiles.cpp _zorva_tool_hash_cpp)
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/map_render.h _zorva_tool_hash_h)
set(_zorva_tool_hash "${_zorva_tool_hash_cpp}${_zorva_tool_hash_h}")
file(SHA256 ${_zorva_ne_shp} _zorva_shp_hash)
file(SHA256 ${_zorva_ne_fine} _zorva_fine_hash)
string(SHA256 _zorva_tiles_key "${_zorva_tool_hash}${_zorva_shp_hash}${_zorva_fine_hash}")
string(SUBSTRING ${_zorva_tiles_key} 0 16 _zorva_tiles_key)
set(ZORVA_TILE_CACHE "$ENV{HOME}/.cache/zorvavpn-tiles/${_zorva_tiles_key}" CACHE INTERNAL "")

set(_zorva_tiles_qrc ${CMAKE_BINARY_DIR}/map_tiles/map_tiles.qrc)
set(ZORVA_MAP_TILES_RCC ${CMAKE_BINARY_DIR}/bin/map_tiles.rcc)
add_custom_command(OUTPUT ${_zorva_tiles_qrc}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/map_tiles
  COMMAND render_map_tiles --shapefile ${_zorva_ne_shp} --fine ${_zorva_ne_fine} --cache ${ZORVA_TILE_CACHE}
          --theme mapDynamicSummer --qrc ${_zorva_tiles_qrc} --jobs 3
  DEPENDS render_map_tiles ${_zorva_ne_shp} ${_zorva_ne_fine} ${CMAKE_CURRENT_LIST_DIR}/map_render.h
  COMMENT "Map tiles (rendered once into ${ZORVA_TILE_CACHE})" VERBATIM)
# The label overlays: country names from the application's own tables (the
# generated source is compiled into the tool), one folder per theme and
# language, only tiles that carry a label.
set(_zorva_i18n_gen ${CMAKE_BINARY_DIR}/app/i18n/generated)
add_executable(render_map_labels ${CMAKE_CURRENT_LIST_DIR}/render_map_labels.cpp ${_zorva_i18n_gen}/country_names.cpp)
target_include_directories(render_map_labels PRIVATE ${_zorva_i18n_gen}/include)
target_link_libraries(render_map_labels PRIVATE Qt6::Gui PkgConfig::SHAPELIB ICU::uc)
target_compile_options(render_map_labels PRIVATE -O2 -fno-sanitize=all)
target_link_options(render_map_labels PRIVATE -fno-sanitize=all)
set_target_properties(render_map_labels PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools AUTOMOC OFF)
add_dependencies(render_map_labels zorva_i18n)
# The cache keys hash the tools' sources: an edit configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/render_map_tiles.cpp
             ${CMAKE_CURRENT_LIST_DIR}/render_map_labels.cpp ${CMAKE_CURRENT_LIST_DIR}/map_render.h
             ${CMAKE_CURRENT_LIST_DIR}/map_labels.h)
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/render_map_labels.cpp _zorva_labels_hash_cpp)
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/map_labels.h _zorva_labels_hash_h)
file(SHA256 ${PROJECT_SOURCE_DIR}/app/i18n/countries.json _zorva_labels_hash_names)
file(SHA256 ${_zorva_ne_cities} _zorva_cities_hash)
string(SHA256 _zorva_labels_key
       "${_zorva_labels_hash_cpp}${_zorva_labels_hash_h}${_zorva_tool_hash_h}${_zorva_labels_hash_names}${_zorva_shp_hash}${_zorva_cities_hash}")
string(SUBSTRING ${_zorva_labels_key} 0 16 _zorva_labels_key)
set(_zorva_labels_cache "$ENV{HOME}/.cache/zorvavpn-tiles/labels-${_zorva_labels_key}")
set(_zorva_label_qrcs)
# Theme, overlay language, text and halo colours.
# Every theme has an overlay per interface language.
set(_zorva_label_sets)
foreach(theme_colours "mapDynamicSummer:#5C5546,#F8F6EE" "mapDark:#C9CED6,#1B1F25" "mapIsland:#4A3A12,#FFF3D0"
                      "mapLeisurelySummer:#4F6478,#FFFFFF")
  string(REPLACE ":" ";" tc "${theme_colours}")
  list(GET tc 0 theme)
  list(GET tc 1 colours)
  foreach(language en zh_hans ru zh_hant)
    list(APPEND _zorva_label_sets "${theme}:${language}:${colours}")
  endforeach()
endforeach()
foreach(entry ${_zorva_label_sets})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 theme)
  list(GET parts 1 language)
  list(GET parts 2 colours)
  set(qrc ${CMAKE_BINARY_DIR}/map_tiles/labels_${theme}_${language}.qrc)
  add_custom_command(OUTPUT ${qrc}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/map_tiles
    COMMAND render_map_labels --shapefile ${_zorva_ne_shp} --markers ${_zorva_ne_cities}
            --cache ${_zorva_labels_cache} --theme ${theme} --language ${language} --colours ${colours} --qrc ${qrc}
    DEPENDS render_map_labels ${_zorva_ne_shp} ${_zorva_ne_cities} ${CMAKE_CURRENT_LIST_DIR}/map_labels.h
    COMMENT "Map labels ${theme} ${language} (rendered once into ${_zorva_labels_cache})" VERBATIM)
  list(APPEND _zorva_label_qrcs ${qrc})
endforeach()

add_custom_command(OUTPUT ${ZORVA_MAP_TILES_RCC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND Qt6::rcc --binary --no-compress -o ${ZORVA_MAP_TILES_RCC} ${_zorva_tiles_qrc} ${_zorva_label_qrcs}
  DEPENDS ${_zorva_tiles_qrc} ${_zorva_label_qrcs}
  COMMENT "Packing the map tiles and labels" VERBATIM)

# The downloadable themes as the static host serves them (the fake backend
# serves these in `./dev run`): tiles in each theme's palette, one zip each.
set(ZORVA_MAP_THEME_ARCHIVES ${CMAKE_BINARY_DIR}/map_themes CACHE INTERNAL "")
set(_zorva_theme_zips)
foreach(entry "mapDark:#101418,#2A2F36,#4A525C" "mapIsland:#2EC4E6,#FFD166,#EF476F"
              "mapLeisurelySummer:#DDEEFF,#FFFFFF,#8FB8E8")
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 theme)
  list(GET parts 1 palette)
  set(zip ${ZORVA_MAP_THEME_ARCHIVES}/${theme}.zip)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVA_MAP_THEME_ARCHIVES} ${CMAKE_BINARY_DIR}/map_tiles
    COMMAND render_map_tiles --shapefile ${_zorva_ne_shp} --fine ${_zorva_ne_fine} --cache ${ZORVA_TILE_CACHE}
            --theme ${theme} --palette ${palette} --qrc ${CMAKE_BINARY_DIR}/map_tiles/${theme}.qrc --jobs 3
    COMMAND ${CMAKE_COMMAND} -E chdir ${ZORVA_TILE_CACHE}/assets/maps
            ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${theme}
    DEPENDS render_map_tiles ${_zorva_ne_shp} ${_zorva_ne_fine} ${CMAKE_CURRENT_LIST_DIR}/map_render.h
    COMMENT "Map theme archive ${theme}" VERBATIM)
  list(APPEND _zorva_theme_zips ${zip})
endforeach()

# Theme cards, per-locale previews and the app icon pictures, drawn by our
# own tool, packed like the tiles into a resource next to the program.
add_executable(render_theme_art ${CMAKE_CURRENT_LIST_DIR}/render_theme_art.cpp)
target_link_libraries(render_theme_art PRIVATE Qt6::Gui PkgConfig::SHAPELIB)
target_compile_options(render_theme_art PRIVATE -O2 -fno-sanitize=all)
target_link_options(render_theme_art PRIVATE -fno-sanitize=all)
set_target_properties(render_theme_art PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(_zorva_art_dir ${CMAKE_BINARY_DIR}/map_theme_art)
set(_zorva_art_qrc ${_zorva_art_dir}/map_theme_art.qrc)
set(ZORVA_MAP_THEME_ART_RCC ${CMAKE_BINARY_DIR}/bin/map_theme_art.rcc)
file(GLOB _zorva_runner_icons ${PROJECT_SOURCE_DIR}/runner/resources/*.ico)
add_custom_command(OUTPUT ${_zorva_art_qrc}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_zorva_art_dir}
  COMMAND render_theme_art --shapefile ${_zorva_ne_shp} --i18n ${PROJECT_SOURCE_DIR}/app/i18n
          --icons ${PROJECT_SOURCE_DIR}/runner/resources --out ${_zorva_art_dir} --qrc ${_zorva_art_qrc}
  DEPENDS render_theme_art ${_zorva_ne_shp} ${_zorva_runner_icons}
          ${PROJECT_SOURCE_DIR}/app/i18n/en.json ${PROJECT_SOURCE_DIR}/app/i18n/zh_hans.json
          ${PROJECT_SOURCE_DIR}/app/i18n/ru.json ${PROJECT_SOURCE_DIR}/app/i18n/zh_hant.json
  COMMENT "Map theme pictures and app icon pictures" VERBATIM)
add_custom_command(OUTPUT ${ZORVA_MAP_THEME_ART_RCC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND Qt6::rcc --binary --no-compress -o ${ZORVA_MAP_THEME_ART_RCC} ${_zorva_art_qrc}
  DEPENDS ${_zorva_art_qrc}
  COMMENT "Packing the map theme pictures" VERBATIM)

add_custom_target(map_tiles DEPENDS ${ZORVA_MAP_TILES_RCC} ${ZORVA_MAP_THEME_ART_RCC} ${_zorva_theme_zips})
