# What the window needs on Windows beyond its sources, all made at build time
# from files in the repository and Debian packages:
#   vesk_pictures_as_png(OUT SVG...)   PNG pictures drawn from the SVG files
#                                      (rsvg-convert, librsvg2-bin), each at
#                                      its size and twice that (@2x)
#   vesk_embed_qt_translations(TARGET) Qt's Russian for its own buttons and
#                                      dialogs (qtbase_ru.qm of Debian's
#                                      qt6-translations-l10n) compiled in
#   vesk_windows_program(TARGET)       a GUI program linked statically, with
#                                      its icon and manifest
enable_language(RC)
find_program(VESK_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VESK_ICOTOOL icotool REQUIRED)
set(VESK_QT_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH
    "Qt's translations (Debian's qt6-translations-l10n); qtbase_ru.qm is compiled in")

# The program's picture is shown large (About box, window icon); the tool
# bar's at 24 pixels.
function(vesk_picture_size svg out)
  get_filename_component(name ${svg} NAME_WE)
  if(name STREQUAL "program")
    set(${out} 64 PARENT_SCOPE)
  else()
    set(${out} 24 PARENT_SCOPE)
  endif()
endfunction()

function(vesk_pictures_as_png out)
  set(pngs)
  foreach(svg ${ARGN})
    get_filename_component(name ${svg} NAME_WE)
    vesk_picture_size(${svg} size)
    math(EXPR double "${size} * 2")
    set(png ${CMAKE_BINARY_DIR}/pictures/${name}.png)
    set(png2 ${CMAKE_BINARY_DIR}/pictures/${name}@2x.png)
    add_custom_command(OUTPUT ${png} ${png2}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pictures
      COMMAND ${VESK_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      COMMAND ${VESK_RSVG_CONVERT} -w ${double} -h ${double} -o ${png2} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing ${name}.png from ${name}.svg"
      VERBATIM)
    list(APPEND pngs ${png} ${png2})
  endforeach()
  set(${out} ${pngs} PARENT_SCOPE)
endfunction()

function(vesk_embed_qt_translations target)
  set(qm ${VESK_QT_TRANSLATIONS_DIR}/qtbase_ru.qm)
  if(NOT EXISTS ${qm})
    message(FATAL_ERROR "${qm} not found: install qt6-translations-l10n (scripts/install-deps.sh)")
  endif()
  configure_file(${qm} ${CMAKE_BINARY_DIR}/translations/qtbase_ru.qm COPYONLY)
  qt_add_resources(${target} vesk_qt_translations PREFIX /translations
                   BASE ${CMAKE_BINARY_DIR}/translations
                   FILES ${CMAKE_BINARY_DIR}/translations/qtbase_ru.qm)
endfunction()

function(vesk_windows_program target)
  set(ico ${CMAKE_BINARY_DIR}/pictures/${target}.ico)
  set(sizes 16 24 32 48 64 256)
  set(commands)
  set(frames)
  foreach(size ${sizes})
    set(frame ${CMAKE_BINARY_DIR}/pictures/icon-${size}.png)
    list(APPEND commands COMMAND ${VESK_RSVG_CONVERT} -w ${size} -h ${size} -o ${frame}
         ${CMAKE_SOURCE_DIR}/data/icons/program.svg)
    list(APPEND frames ${frame})
  endforeach()
  add_custom_command(OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pictures
    ${commands}
    COMMAND ${VESK_ICOTOOL} -c -o ${ico} ${frames}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/icons/program.svg
    COMMENT "Drawing the program icon ${target}.ico"
    VERBATIM)
  set(VESK_ICON_FILE ${ico})
  set(VESK_MANIFEST_FILE ${CMAKE_SOURCE_DIR}/src/app/windows/vesk-configurator.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/src/app/windows/vesk-configurator.rc.in
                 ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${ico};${VESK_MANIFEST_FILE}")
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
  # A window of its own, no console; one executable that imports nothing
  # but the system's libraries.
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE -static)
endfunction()
