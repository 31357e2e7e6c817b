# Installing (cmake --install) and the Debian package (cpack -G DEB), on Linux.
# The plug-in bundles go where every host looks for system-wide plug-ins: lib/vst3 and lib/lv2
# under the prefix (not the multiarch library folder, which hosts do not search).
include (GNUInstallDirs)

set (KELDORIX_PACKAGE_MAINTAINER "Orrin Fields <packages@orrinfields.com>"
     CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")

install (DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Keldorix_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
         DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install (DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Keldorix_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
         DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
install (PROGRAMS "$<TARGET_FILE:Keldorix_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME keldorix)
install (TARGETS keldorix-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# Programs and plug-in modules without their symbol tables, as distributions ship them.
install (CODE [[
    file (GLOB_RECURSE keldorixBinaries
          "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/vst3/Keldorix.vst3/*.so"
          "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lv2/Keldorix.lv2/*.so")
    list (APPEND keldorixBinaries "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/keldorix"
                                  "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/keldorix-render")
    foreach (binary IN LISTS keldorixBinaries)
        execute_process (COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${binary}"
                         RESULT_VARIABLE stripped)
        if (NOT stripped EQUAL 0)
            message (FATAL_ERROR "Cannot strip ${binary}")
        endif()
    endforeach()
]])

set (KELDORIX_PACKAGING "${PROJECT_SOURCE_DIR}/packaging/linux")
install (FILES "${KELDORIX_PACKAGING}/keldorix.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install (FILES "${KELDORIX_PACKAGING}/keldorix.png" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")

# Compressed as Debian's policy asks, reproducibly (no name or time in the gzip header).
set (KELDORIX_COMPRESSED "${CMAKE_BINARY_DIR}/packaging")
set (KELDORIX_COMPRESSED_FILES)
foreach (file keldorix.1 keldorix-render.1 changelog)
    set (compressed "${KELDORIX_COMPRESSED}/${file}.gz")
    add_custom_command (OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${KELDORIX_COMPRESSED}"
        COMMAND sh -c "gzip -9n -c '${KELDORIX_PACKAGING}/${file}' > '${compressed}'"
        DEPENDS "${KELDORIX_PACKAGING}/${file}"
        VERBATIM)
    list (APPEND KELDORIX_COMPRESSED_FILES "${compressed}")
endforeach()
add_custom_target (keldorix-compressed-docs ALL DEPENDS ${KELDORIX_COMPRESSED_FILES})

install (FILES "${KELDORIX_COMPRESSED}/keldorix.1.gz" "${KELDORIX_COMPRESSED}/keldorix-render.1.gz"
         DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
set (KELDORIX_DOCS "${CMAKE_INSTALL_DATADIR}/doc/keldorix")
install (FILES "${KELDORIX_PACKAGING}/copyright" "${KELDORIX_COMPRESSED}/changelog.gz" DESTINATION "${KELDORIX_DOCS}")
install (FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${KELDORIX_DOCS}")

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME keldorix)
set (CPACK_PACKAGE_VENDOR "Orrin Fields")
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo reverb plug-in (VST3, LV2) and standalone app")
set (CPACK_PACKAGE_DESCRIPTION "Keldorix is a stereo reverb shaped by six automatable parameters: room
size, dry/wet, damping, width, predelay (up to half a second) and output
level, with eighteen factory presets and a preset menu over a folder of
preset files. The package holds the VST3 and LV2 plug-ins for audio
workstations, the reverb as an application of its own on the sound card's
input and output, and keldorix-render, which runs it over audio files.")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES OFF)
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELDORIX_PACKAGE_MAINTAINER}")
set (CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orrinfields.com/plugins/keldorix")
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The framework opens the X11 libraries at run time, for windows, so dpkg-shlibdeps cannot see
# them: they are the one dependency named here.
set (CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1, libxrender1")
set (CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include (CPack)
