# Installing the game (`cmake --install build [--prefix DIR]`) and its Debian package
# (`cpack -G DEB` in the build folder). Included at the end of the top-level CMakeLists.txt,
# after every target it installs is defined.
#
# Layout below the prefix:
#   bin/ovu, bin/ovu-sim
#   share/ovu/assets/                          the game's data, read from there
#   share/applications/ovu.desktop
#   share/icons/hicolor/<size>/apps/ovu.png    48, 128 and 256 pixels
#   share/man/man6/ovu.6.gz, ovu-sim.6.gz
# The game finds its data from where its executable is (bin/../share/ovu), so an installed
# tree works wherever it is put.
include(GNUInstallDirs)

set(OVU_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/ovu)
file(RELATIVE_PATH OVU_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/ovu)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/settings/DataPaths.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/app
             APPEND PROPERTY COMPILE_DEFINITIONS OVU_DATA_FROM_BIN="${OVU_DATA_FROM_BIN}")

# Folders a package creates get the usual permissions whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(OVU_INSTALLED_PROGRAMS ovu)
set(OVU_MAN_PAGES ovu)
if(TARGET ovu-sim)
  list(APPEND OVU_INSTALLED_PROGRAMS ovu-sim)
  list(APPEND OVU_MAN_PAGES ovu-sim)
endif()
install(TARGETS ${OVU_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The text assets from git and what the asset generator wrote next to them; by type, so that
# nothing else a developer left in assets/ ends up in the package. The icons go to the theme.
install(DIRECTORY ${OVU_ASSET_ROOT}/assets/ DESTINATION ${OVU_DATA_INSTALL_DIR}/assets
        FILES_MATCHING
        PATTERN "*.ini" PATTERN "*.vert" PATTERN "*.geom" PATTERN "*.frag" PATTERN "*.comp"
        PATTERN "*.dds" PATTERN "*.jpg" PATTERN "*.png" PATTERN "*.obj" PATTERN "*.ttf"
        PATTERN "icons" EXCLUDE)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/ovu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256)
  install(FILES ${OVU_ASSET_ROOT}/assets/icons/ovu-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ovu.png)
endforeach()

# Man pages compressed, as Debian ships them; man reads them either way.
find_program(OVU_GZIP gzip REQUIRED)
set(OVU_MAN_FILES)
foreach(page ${OVU_MAN_PAGES})
  set(out ${PROJECT_BINARY_DIR}/man/${page}.6)
  add_custom_command(
    OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page}.6 ${out}
    COMMAND ${OVU_GZIP} -9nf ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.6
    VERBATIM)
  list(APPEND OVU_MAN_FILES ${out}.gz)
endforeach()
add_custom_target(ovu_man_pages ALL DEPENDS ${OVU_MAN_FILES})
install(FILES ${OVU_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package. Its dependencies are worked out by dpkg-shlibdeps from the shared
# libraries the installed programs link, so they follow the build.
set(CPACK_PACKAGE_NAME ovu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ovu developers <ovu@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split-screen car soccer for two players on one keyboard")
# Debian's long description: lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Two crates, one ball, one keyboard. Each player drives a beer-crate car
around a walled stadium and pushes a huge ball into the other team's goal,
with kick-off countdowns, boost bottles, a match clock and a result screen.
Needs an OpenGL 4.3 driver.")
if(TARGET ovu-sim)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\novu-sim plays matches headless, with the computer opponent or random play.")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module imports NumPy for its arrays.
if(TARGET ovu_python)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3, python3-numpy")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The sounds the asset generator wrote.
install(DIRECTORY ${OVU_ASSET_ROOT}/assets/sounds DESTINATION ${OVU_DATA_INSTALL_DIR}/assets
        FILES_MATCHING PATTERN "*.wav")
