# SPDX-License-Identifier: MIT
# systemd-analyze verify on the capture service's template unit, with ExecStart at PROGRAM, for
# the instance of a directory. Fails on any word about the unit, warnings included. Then
# systemd-analyze security on the instance: its exposure must stay at most MAX_EXPOSURE.
#   cmake -DUNIT_TEMPLATE=... -DPROGRAM=... -DMANUAL_DIR=... -DWORK_DIR=... -DMAX_EXPOSURE=...
#         -P verify_capture_unit.cmake
find_program(SYSTEMD_ANALYZE systemd-analyze)
if(NOT SYSTEMD_ANALYZE)
    message("systemd-analyze is not installed (tools/install-deps installs systemd)")
    cmake_language(EXIT 77)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(VQ_CAPTURE_PROGRAM ${PROGRAM})
configure_file(${UNIT_TEMPLATE} ${WORK_DIR}/velmora-quorvex-capture@.service @ONLY)
# The template itself, and an instance as `systemd-escape --path /srv/torre1` names it.
file(COPY_FILE ${WORK_DIR}/velmora-quorvex-capture@.service
     ${WORK_DIR}/velmora-quorvex-capture@srv-torre1.service)
# Documentation= is checked with man: the built pages stand for the installed ones.
set(ENV{MANPATH} ${MANUAL_DIR})
foreach(unit velmora-quorvex-capture@.service velmora-quorvex-capture@srv-torre1.service)
    execute_process(COMMAND ${SYSTEMD_ANALYZE} verify ${WORK_DIR}/${unit}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(FIND "${output}" "velmora-quorvex-capture@" mentioned)
    if(NOT result EQUAL 0 OR NOT mentioned EQUAL -1)
        message(FATAL_ERROR "systemd-analyze verify ${unit} (exit ${result}):\n${output}")
    endif()
    message(STATUS "systemd-analyze verify ${unit}: clean")
endforeach()

execute_process(COMMAND ${SYSTEMD_ANALYZE} security --offline=true
                        ${WORK_DIR}/velmora-quorvex-capture@srv-torre1.service
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT output MATCHES "Overall exposure level for [^:]+: ([0-9.]+)")
    message(FATAL_ERROR "systemd-analyze security gave no exposure (exit ${result}):\n${output}")
endif()
set(exposure ${CMAKE_MATCH_1})
if(exposure GREATER MAX_EXPOSURE)
    message(FATAL_ERROR "exposure ${exposure}, more than ${MAX_EXPOSURE}:\n${output}")
endif()
message(STATUS "systemd-analyze security: exposure ${exposure} (at most ${MAX_EXPOSURE})")
