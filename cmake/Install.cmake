# Installing: cmake --install build --prefix DIR gives a tree that runs from
# DIR/bin, with the manual pages, the desktop entry and icon, the documents
# and, when it has been built, the browser page.
include(GNUInstallDirs)

set(FONTED_MAINTAINER "fonted developers <fonted@fonted.invalid>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")

set(fonted_programs fonted-replay fonted-font)
if(TARGET fonted)
    list(PREPEND fonted_programs fonted)
endif()
install(TARGETS ${fonted_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages: one source each in man/, with the version put in, installed
# compressed as gzip -9n does it (no name or time stamp, so the same page
# gives the same bytes).
find_program(FONTED_GZIP gzip REQUIRED)
set(FONTED_MAN_DIR ${CMAKE_BINARY_DIR}/man)
foreach(program fonted fonted-replay)
    set(page ${FONTED_MAN_DIR}/${program}.1)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/../man/${program}.1.in ${page} @ONLY)
    execute_process(COMMAND ${FONTED_GZIP} -9n -c ${page} OUTPUT_FILE ${page}.gz
                    RESULT_VARIABLE compressed)
    if(NOT compressed EQUAL 0)
        message(FATAL_ERROR "cannot compress ${page}")
    endif()
    if(TARGET ${program})
        install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()
# The font tool's page lists its formats' commands from the tool's table of
# formats, so it is made at build time, by fonted-font-manual.
set(font_page ${FONTED_MAN_DIR}/fonted-font.1)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../man/fonted-font.1.in ${font_page}.in @ONLY)
add_custom_command(OUTPUT ${font_page} ${font_page}.gz
                   COMMAND fonted-font-manual ${font_page}.in ${font_page}
                   COMMAND ${FONTED_GZIP} -9n -k -f ${font_page}
                   DEPENDS fonted-font-manual ${font_page}.in
                   COMMENT "Manual page of fonted-font")
add_custom_target(fonted-font-page ALL DEPENDS ${font_page} ${font_page}.gz)
install(FILES ${font_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(fonted_data ${CMAKE_CURRENT_LIST_DIR}/../data)
if(TARGET fonted)
    install(FILES ${fonted_data}/fonted.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${fonted_data}/icons/fonted.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size 48 128 256)
        install(FILES ${fonted_data}/icons/fonted-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME fonted.png)
    endforeach()
endif()

# The documents: the README with the pictures it shows, the licence under
# the name Debian looks for, and the changelog (its newest entry carries
# the project's version).
configure_file(${fonted_data}/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
execute_process(COMMAND ${FONTED_GZIP} -9n -c ${CMAKE_BINARY_DIR}/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../README.md ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright)
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../docs DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.png")

# The browser page, when make web has built it (it needs emscripten); looked
# for when installing, not when configuring.
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../web/dist/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fonted/web OPTIONAL)

# The manual pages render without warnings and list what each program's
# --help lists.
if(FONTED_TESTS AND TARGET fonted)
    add_test(NAME manual_pages
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../tests/package/manual_test.sh
                     ${FONTED_MAN_DIR} $<TARGET_FILE:fonted> $<TARGET_FILE:fonted-replay>
                     $<TARGET_FILE:fonted-font>)
    set_tests_properties(manual_pages PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
