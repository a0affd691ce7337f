# The program's guide, as the build leaves it in <build>/guide beside the
# programs (where the data lookup finds it) and as the package and the
# Windows zip take it: the pages of data/guide with their stylesheet, the
# screenshot tour's pictures (docs/screenshots) in pictures/, and two pages
# written here: the command-line page from the tool's own help, and the
# message page from the message catalogue.
if(NOT (VESK_BUILD_GUI AND TARGET vesk))
  return()
endif()

set(VESK_GUIDE_DIR ${CMAKE_BINARY_DIR}/guide)
set(VESK_CLI_HELP_DIR ${CMAKE_BINARY_DIR}/generated/cli-help)

add_executable(vesk-guide-messages ${CMAKE_SOURCE_DIR}/src/guide/messages_page.cpp)
target_link_libraries(vesk-guide-messages PRIVATE vesk_core)
target_compile_options(vesk-guide-messages PRIVATE ${VESK_WARNINGS})

file(GLOB VESK_GUIDE_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/guide/*)
file(GLOB VESK_GUIDE_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/screenshots/*.png)

add_custom_command(
  OUTPUT ${VESK_GUIDE_DIR}/pages.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VESK_GUIDE_DIR}/pictures
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VESK_GUIDE_PAGES} ${VESK_GUIDE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VESK_GUIDE_PICTURES} ${VESK_GUIDE_DIR}/pictures
  COMMAND ${CMAKE_COMMAND} -E touch ${VESK_GUIDE_DIR}/pages.stamp
  DEPENDS ${VESK_GUIDE_PAGES} ${VESK_GUIDE_PICTURES}
  COMMENT "Copying the guide's pages and pictures")
add_custom_command(
  OUTPUT ${VESK_GUIDE_DIR}/messages.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VESK_GUIDE_DIR}
  COMMAND vesk-guide-messages ${VESK_GUIDE_DIR}/messages.html
  DEPENDS vesk-guide-messages
  COMMENT "Writing the guide's message page")
# Run on every build (it rewrites the page only when the text changed), so
# that the page follows the tool's help texts whichever step writes them.
add_custom_target(vesk_guide_commands
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VESK_GUIDE_DIR}
  COMMAND ${CMAKE_COMMAND} -DVESK=$<TARGET_FILE:vesk> -DHELP_DIR=${VESK_CLI_HELP_DIR}
          -DOUT=${VESK_GUIDE_DIR}/command-line.html
          -P ${CMAKE_SOURCE_DIR}/cmake/guide_commands_page.cmake
  BYPRODUCTS ${VESK_GUIDE_DIR}/command-line.html
  COMMENT "Writing the guide's command-line page")
add_dependencies(vesk_guide_commands vesk)
add_custom_target(vesk_guide ALL
  DEPENDS ${VESK_GUIDE_DIR}/pages.stamp ${VESK_GUIDE_DIR}/messages.html)
add_dependencies(vesk_guide vesk_guide_commands)

install(DIRECTORY ${VESK_GUIDE_DIR} DESTINATION share/vesk-configurator
        PATTERN pages.stamp EXCLUDE)
