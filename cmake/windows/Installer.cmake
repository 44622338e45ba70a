# SPDX-License-Identifier: MIT
# The Windows installation: both programs with every DLL and Qt plugin they load beside them,
# as `cmake --install BUILD --component windows --prefix FOLDER` puts them (the other install
# rules are the Linux layout), and the per-user installer made of it with NSIS,
# BUILD/velmora-quorvex-VERSION-instalador.exe. The DLLs come from the cache that
# tools/build-windows fills.
#
# No qt.conf: where Qt6Core.dll lies beside the program (and no import library of it in ..\lib),
# Qt takes the program's folder for its prefix and finds plugins\ there.
set(vq_runtime_dlls
    Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6Sql Qt6OpenGL Qt6OpenGLWidgets
    libcurl zlib1 libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
# Loaded at run time (libcurl by the transfers, the plugins by Qt): no scan of the programs'
# imports would find them.
set(vq_qt_plugins
    platforms/qwindows styles/qwindowsvistastyle
    imageformats/qgif imageformats/qjpeg imageformats/qico
    sqldrivers/qsqlite tls/qschannelbackend)

set(vq_runtime_files)
foreach(dll IN LISTS vq_runtime_dlls)
    list(APPEND vq_runtime_files ${VQ_WINDOWS_CACHE}/bin/${dll}.dll)
endforeach()
install(TARGETS velmora-quorvex velmora-quorvex-capture RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${vq_runtime_files} DESTINATION . COMPONENT windows)
foreach(plugin IN LISTS vq_qt_plugins)
    set(file ${VQ_WINDOWS_CACHE}/plugins/${plugin}.dll)
    cmake_path(GET plugin PARENT_PATH kind)
    install(FILES ${file} DESTINATION plugins/${kind} COMPONENT windows)
    list(APPEND vq_runtime_files ${file})
endforeach()
foreach(file IN LISTS vq_runtime_files)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: tools/build-windows fills the cache")
    endif()
endforeach()

# The installer: that installation staged anew and stripped, its list of files for the
# uninstaller, and makensis over the script.
find_program(VQ_MAKENSIS makensis REQUIRED)
set(vq_installer_dir ${CMAKE_BINARY_DIR}/windows-installer)
set(VQ_INSTALLER ${CMAKE_BINARY_DIR}/velmora-quorvex-${PROJECT_VERSION}-instalador.exe)
configure_file(cmake/windows/installer.nsi.in ${vq_installer_dir}/installer.nsi @ONLY)
add_custom_command(OUTPUT ${VQ_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSTAGE_DIR=${vq_installer_dir}/stage
            -DFILE_LIST=${vq_installer_dir}/files.nsh -DSTRIP=${CMAKE_STRIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows/StageInstaller.cmake
    COMMAND ${VQ_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${vq_installer_dir}/installer.nsi
    # cmake_install.cmake changes with the install rules.
    DEPENDS velmora-quorvex velmora-quorvex-capture ${vq_runtime_files}
            ${vq_installer_dir}/installer.nsi cmake/windows/StageInstaller.cmake
            ${CMAKE_BINARY_DIR}/cmake_install.cmake
    WORKING_DIRECTORY ${vq_installer_dir}
    COMMENT "Making the installer ${VQ_INSTALLER}")
add_custom_target(windows-installer ALL DEPENDS ${VQ_INSTALLER})

# The installer under Wine, in a prefix of its own: installed, started, uninstalled.
add_test(NAME windows_installer
         COMMAND ${PROJECT_SOURCE_DIR}/tests/windows_installer.sh
                 ${CMAKE_BINARY_DIR}/tests/windows_installer ${VQ_INSTALLER} ${PROJECT_VERSION}
                 ${VQ_WINE} ${CMAKE_OBJDUMP} ${VQ_WINDOWS_CACHE}/bin)
set_tests_properties(windows_installer PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
