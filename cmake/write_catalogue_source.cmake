# Script mode: cmake -DINPUT=<catalogue.json> -DOUTPUT=<file.cpp> -P write_catalogue_source.cmake
# A byte array rather than a raw string: the document's text may hold any sequence.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from catalogue/catalogue.json at build time; do not edit.\n"
  "#include \"catalogue/builtin_catalogue_document.h\"\n\n"
  "namespace tamber {\nnamespace {\n"
  "constexpr unsigned char kDocument[] = {\n${bytes}0};\n"
  "}  // namespace\n\n"
  "std::string_view builtin_catalogue_document() {\n"
  "  return {reinterpret_cast<const char*>(kDocument), ${byte_count}};\n}\n\n"
  "}  // namespace tamber\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
