# Installation: the staged tree goes whole under <prefix>/lib/catalog-wizard,
# keeping its layout (the wizard finds the authoring root two levels above its
# own directory, the authoring library its registration file three levels
# above itself). A launcher on PATH, a desktop entry and an icon go beside it.
# CPack makes a Debian package of the same tree (./dev package).
include(GNUInstallDirs)
set(CW_INSTALL_TREE lib/catalog-wizard)

install(DIRECTORY ${STAGE_ROOT}/ DESTINATION ${CW_INSTALL_TREE} USE_SOURCE_PERMISSIONS)
# The installed programs and the library go without their debugging sections.
install(CODE "set(CW_STRIP \"${CMAKE_STRIP}\")
  set(CW_TREE \"${CW_INSTALL_TREE}\")")
install(CODE [[
  file(GLOB_RECURSE cw_files "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${CW_TREE}/*")
  foreach(f IN LISTS cw_files)
    file(READ "${f}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46" AND CW_STRIP)
      execute_process(COMMAND "${CW_STRIP}" --strip-debug "${f}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
]])

# The launcher: a relative link to the wizard, so any prefix works.
set(CW_LAUNCHER ${CMAKE_BINARY_DIR}/launcher/catalog-wizard)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
file(CREATE_LINK ../${CW_INSTALL_TREE}/Wizards/Catalog/Tremlis ${CW_LAUNCHER} SYMBOLIC)
install(FILES ${CW_LAUNCHER} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/catalog-wizard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The project file's type (".PXA"); the desktop entry opens it.
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/catalog-wizard.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/catalog-wizard.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME catalog-wizard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Catalog Wizard developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Five-step wizard that designs a catalog title")
set(CPACK_PACKAGE_DESCRIPTION
    "The Catalog Wizard designs a catalog or kiosk title and produces a compiled title player, a project database with page templates and sample pages, and a first build of the title.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Catalog Wizard developers <catalog-wizard@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The runtime libraries (Qt 6 Core, Gui, Widgets, SQLite, the C++ library) as
# dpkg-shlibdeps finds them in the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
include(CPack)
