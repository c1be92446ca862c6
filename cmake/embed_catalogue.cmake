# The built-in catalogue document, carried into the program as a byte array.
# catalogue/catalogue.json is the one source; the front end imports the same file.
set(TAMBER_CATALOGUE_DOCUMENT "${CMAKE_SOURCE_DIR}/catalogue/catalogue.json")
set(TAMBER_CATALOGUE_SOURCES "${CMAKE_BINARY_DIR}/generated/builtin_catalogue_data.cpp")
add_custom_command(
  OUTPUT ${TAMBER_CATALOGUE_SOURCES}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${TAMBER_CATALOGUE_DOCUMENT} -DOUTPUT=${TAMBER_CATALOGUE_SOURCES}
          -P "${CMAKE_SOURCE_DIR}/cmake/write_catalogue_source.cmake"
  DEPENDS ${TAMBER_CATALOGUE_DOCUMENT} "${CMAKE_SOURCE_DIR}/cmake/write_catalogue_source.cmake"
  COMMENT "Embedding the built-in catalogue"
  VERBATIM)
