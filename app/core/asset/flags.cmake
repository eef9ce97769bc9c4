# Country flags from Debian's iso-flags-svg, packed as they are into a binary
# resource next to the program (":/flags/<ISO code, upper case>.svg").
set(ZORVA_FLAGS_DIR /usr/share/iso-flags-svg/country-4x3)
if(NOT EXISTS ${ZORVA_FLAGS_DIR}/us.svg)
  message(FATAL_ERROR "iso-flags-svg is missing: run scripts/setup-debian.sh")
endif()
file(GLOB _zorva_flag_files ${ZORVA_FLAGS_DIR}/??.svg)
set(_zorva_flag_entries)
foreach(f IN LISTS _zorva_flag_files)
  get_filename_component(code ${f} NAME_WE)
  string(TOUPPER ${code} code)
  string(APPEND _zorva_flag_entries "    <file alias=\"${code}.svg\">${f}</file>\n")
endforeach()
set(_zorva_flags_qrc ${CMAKE_CURRENT_BINARY_DIR}/flags/country_flags.qrc)
file(WRITE ${_zorva_flags_qrc}.in "<RCC>\n  <qresource prefix=\"/flags\">\n${_zorva_flag_entries}  </qresource>\n</RCC>\n")
configure_file(${_zorva_flags_qrc}.in ${_zorva_flags_qrc} COPYONLY)
set(ZORVA_FLAGS_RCC ${CMAKE_BINARY_DIR}/bin/country_flags.rcc)
add_custom_command(OUTPUT ${ZORVA_FLAGS_RCC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND Qt6::rcc --binary -o ${ZORVA_FLAGS_RCC} ${_zorva_flags_qrc}
  DEPENDS ${_zorva_flags_qrc} ${_zorva_flag_files}
  COMMENT "Packing the country flags" VERBATIM)
add_custom_target(country_flags DEPENDS ${ZORVA_FLAGS_RCC})
