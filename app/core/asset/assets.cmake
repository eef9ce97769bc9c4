# The asset bundle: dotLottie archives packed from assets/animation/*.json,
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# the pictures as they are, one rcc resource, and the typed references header.
set(ZORVA_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)
set(ZORVA_ASSETS_OUT ${CMAKE_CURRENT_BINARY_DIR}/gen_assets)
set(ZORVA_ASSETS_GENERATOR ${CMAKE_CURRENT_SOURCE_DIR}/core/asset/generate_assets.py)
file(GLOB_RECURSE _zorva_asset_files CONFIGURE_DEPENDS ${ZORVA_ASSETS_DIR}/*)
# The list itself is a dependency: a removed or renamed asset changes no
# remaining file's time, yet the bundle and its header must be made again.
# The file is rewritten only when the list changes.
string(JOIN "\n" _zorva_asset_list ${_zorva_asset_files})
file(CONFIGURE OUTPUT ${ZORVA_ASSETS_OUT}/asset_list.txt CONTENT "${_zorva_asset_list}\n" @ONLY)
add_custom_command(
  OUTPUT ${ZORVA_ASSETS_OUT}/app_assets.qrc ${ZORVA_ASSETS_OUT}/include/gen/assets.gen.h
  COMMAND Python3::Interpreter ${ZORVA_ASSETS_GENERATOR} --assets ${ZORVA_ASSETS_DIR} --out ${ZORVA_ASSETS_OUT}
  DEPENDS ${ZORVA_ASSETS_GENERATOR} ${_zorva_asset_files} ${ZORVA_ASSETS_OUT}/asset_list.txt
  COMMENT "Packing the asset bundle"
  VERBATIM)
add_custom_command(
  OUTPUT ${ZORVA_ASSETS_OUT}/app_assets_rcc.cpp
  COMMAND Qt6::rcc --name app_assets -o ${ZORVA_ASSETS_OUT}/app_assets_rcc.cpp ${ZORVA_ASSETS_OUT}/app_assets.qrc
  DEPENDS ${ZORVA_ASSETS_OUT}/app_assets.qrc ${_zorva_asset_files}
  COMMENT "Compiling the asset bundle"
  VERBATIM)
set_source_files_properties(${ZORVA_ASSETS_OUT}/app_assets_rcc.cpp ${ZORVA_ASSETS_OUT}/include/gen/assets.gen.h
  PROPERTIES GENERATED TRUE SKIP_AUTOGEN ON SKIP_PRECOMPILE_HEADERS ON)
target_sources(app_core PRIVATE ${ZORVA_ASSETS_OUT}/app_assets_rcc.cpp ${ZORVA_ASSETS_OUT}/include/gen/assets.gen.h)
target_include_directories(app_core PUBLIC ${ZORVA_ASSETS_OUT}/include)
