# The libraries for a build that cannot use the system's packages (the
# Windows cross-build): pugixml compiled from its Debian source package
# (scripts/build-windows.sh unpacks it with `apt-get source`), fmt in
# header-only mode from Debian's libfmt-dev headers, CLI11 (header-only)
# from libcli11-dev. All end up as the same
# target names find_package gives, so nothing else in the build changes.
set(VESK_PUGIXML_SOURCE_DIR "" CACHE PATH "Unpacked pugixml source package (holds src/pugixml.cpp)")
set(VESK_FMT_HEADERS_DIR "/usr/include/fmt" CACHE PATH "fmt's headers (Debian's libfmt-dev)")
set(VESK_CLI11_HEADERS_DIR "/usr/include/CLI" CACHE PATH "CLI11's headers (Debian's libcli11-dev)")

if(NOT EXISTS "${VESK_PUGIXML_SOURCE_DIR}/src/pugixml.cpp")
  message(FATAL_ERROR "pugixml sources not found in '${VESK_PUGIXML_SOURCE_DIR}': "
                      "scripts/build-windows.sh unpacks them from Debian's source package")
endif()
if(NOT EXISTS "${VESK_FMT_HEADERS_DIR}/format.h")
  message(FATAL_ERROR "fmt headers not found in '${VESK_FMT_HEADERS_DIR}' (package libfmt-dev)")
endif()
if(NOT EXISTS "${VESK_CLI11_HEADERS_DIR}/CLI.hpp")
  message(FATAL_ERROR "CLI11 headers not found in '${VESK_CLI11_HEADERS_DIR}' (package libcli11-dev)")
endif()

add_library(vesk_pugixml STATIC "${VESK_PUGIXML_SOURCE_DIR}/src/pugixml.cpp")
target_include_directories(vesk_pugixml SYSTEM PUBLIC "${VESK_PUGIXML_SOURCE_DIR}/src")
add_library(pugixml::pugixml ALIAS vesk_pugixml)

# Only fmt's own folder is copied: putting /usr/include on the cross
# compiler's path would let it pick up the Linux C library's headers.
set(vesk_fmt_include "${CMAKE_BINARY_DIR}/deps/include")
file(COPY "${VESK_FMT_HEADERS_DIR}/" DESTINATION "${vesk_fmt_include}/fmt")
add_library(vesk_fmt INTERFACE)
target_include_directories(vesk_fmt SYSTEM INTERFACE "${vesk_fmt_include}")
target_compile_definitions(vesk_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS vesk_fmt)

# CLI11 is header-only: its folder is copied beside fmt's, for the same reason.
file(COPY "${VESK_CLI11_HEADERS_DIR}/" DESTINATION "${vesk_fmt_include}/CLI")
add_library(vesk_cli11 INTERFACE)
target_include_directories(vesk_cli11 SYSTEM INTERFACE "${vesk_fmt_include}")
add_library(CLI11::CLI11 ALIAS vesk_cli11)
