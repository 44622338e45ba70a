# SPDX-License-Identifier: MIT
# What every Windows program of the project carries, the tests and their helpers too, so that a
# test runs as the program runs: the project's version record, which the program's title reads
# back, and a manifest asking for the themed common controls and for UTF-8 as the code page.
# The program adds its icon (src/app/).
enable_language(RC)
set(vq_manifest ${CMAKE_BINARY_DIR}/windows/program.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/program.manifest.in ${vq_manifest} @ONLY)
# data/copyright's "Copyright: 2014-2026 Velmora Software", as Windows shows it: "© 2014-2026...".
file(STRINGS ${PROJECT_SOURCE_DIR}/data/copyright vq_copyright REGEX "^Copyright: " LIMIT_COUNT 1)
string(REPLACE "Copyright: " "© " vq_copyright "${vq_copyright}")
# 1.0.0.90 as the record's four numbers, 1,0,0,90.
string(REPLACE "." "," vq_version_numbers ${PROJECT_VERSION})
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/program.rc.in
               ${CMAKE_BINARY_DIR}/windows/program.rc @ONLY)

# Compiled once; each executable that links the shared settings links the object.
add_library(vq_windows_resources OBJECT ${CMAKE_BINARY_DIR}/windows/program.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/windows/program.rc PROPERTIES
                            OBJECT_DEPENDS ${vq_manifest})
target_sources(vq_settings INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:vq_windows_resources>>)
