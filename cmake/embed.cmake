# The built front end, compressed into a table that the program carries.
add_executable(tamber_embed tools/embed_assets.cpp)
target_link_libraries(tamber_embed PRIVATE OpenSSL::Crypto PkgConfig::BROTLI)

file(GLOB_RECURSE TAMBER_UI_FILES CONFIGURE_DEPENDS "${TAMBER_UI_DIST}/*")
if(NOT TAMBER_UI_FILES)
  message(FATAL_ERROR "No built front end in ${TAMBER_UI_DIST}: run scripts/build, which builds ui/ first")
endif()
set(TAMBER_EMBEDDED_SOURCES "${CMAKE_BINARY_DIR}/generated/embedded_assets_data.cpp")
add_custom_command(
  OUTPUT ${TAMBER_EMBEDDED_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND tamber_embed ${TAMBER_EMBEDDED_SOURCES} "${TAMBER_UI_DIST}"
  DEPENDS tamber_embed ${TAMBER_UI_FILES}
  COMMENT "Embedding the front end"
  VERBATIM)

# The bridge script that both hosts hand to the page, carried as one string.
set(TAMBER_BRIDGE_SCRIPT "${CMAKE_SOURCE_DIR}/src/host/bridge.js")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TAMBER_BRIDGE_SCRIPT}")
file(READ "${TAMBER_BRIDGE_SCRIPT}" TAMBER_BRIDGE_SCRIPT_TEXT)
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/bridge_script_data.cpp" CONTENT [==[
#include "host/bridge_script.h"

namespace tamber {

std::string_view bridge_script() {
  static constexpr std::string_view kScript = R"tamber_bridge(@TAMBER_BRIDGE_SCRIPT_TEXT@)tamber_bridge";
  return kScript;
}

}  // namespace tamber
]==] @ONLY)
list(APPEND TAMBER_EMBEDDED_SOURCES "${CMAKE_BINARY_DIR}/generated/bridge_script_data.cpp")
