# Installation: the programs into bin/, their data into share/vesk-configurator/
# (where the programs look after their own folder), a desktop entry, its icon
# and the MIME type of project files. `cpack -G DEB` in the build folder makes
# the Debian package; its dependencies come from dpkg-shlibdeps.
set(VESK_PACKAGE_NAME vesk-configurator)

# The programs look for their data in ../share/vesk-configurator beside bin/
# (core/common/data_file.h); the folders here must keep that relation.
foreach(program vesk-configurator vesk vesk-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
# Their manual pages and the completion of vesk, made when they are linked.
foreach(program vesk-configurator vesk vesk-sim)
  if(TARGET ${program} AND NOT CMAKE_CROSSCOMPILING)
    install(FILES ${CMAKE_BINARY_DIR}/man/${program}.1 DESTINATION share/man/man1)
  endif()
endforeach()
if(TARGET vesk AND NOT CMAKE_CROSSCOMPILING)
  install(FILES ${CMAKE_BINARY_DIR}/completion/vesk DESTINATION share/bash-completion/completions)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/zelvo_devs.xml ${CMAKE_SOURCE_DIR}/data/MBrep.fr3
        DESTINATION share/${VESK_PACKAGE_NAME})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vesk-configurator.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vesk-configurator.png
        DESTINATION share/icons/hicolor/64x64/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vesk-configurator.xml
        DESTINATION share/mime/packages)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VESK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Конфигуратор ВЕСК: configurator of the ВЕСК arc-flash protection device")
set(CPACK_PACKAGE_DESCRIPTION
    "The window vesk-configurator, the command-line tool vesk and the device simulator vesk-sim.")
set(CPACK_PACKAGE_CONTACT "Конфигуратор ВЕСК <vesk-configurator@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins and the SVG icon engine of the tool-bar
# pictures at run time, where dpkg-shlibdeps cannot see them; Russian for
# Qt's own buttons comes from its translations; the report needs a font
# with Cyrillic letters.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n")
include(CPack)

# The package builds and holds the programs and their data. Runs cpack into a
# scratch folder, so only where the Debian tools are.
find_program(VESK_DPKG_DEB dpkg-deb)
find_program(VESK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VESK_BUILD_TESTS AND VESK_BUILD_GUI AND VESK_DPKG_DEB AND VESK_DPKG_SHLIBDEPS)
  add_test(NAME package_deb_contents
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/deb_contents_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_deb_contents PROPERTIES TIMEOUT 300)
  # The unpacked package started with a new, empty home (first_start_test.sh).
  add_test(NAME package_first_start
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/first_start_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(package_first_start PROPERTIES TIMEOUT 600)
  # Both run the installation of this build folder; one at a time.
  set_tests_properties(package_deb_contents package_first_start PROPERTIES RESOURCE_LOCK vesk_cpack)
endif()
