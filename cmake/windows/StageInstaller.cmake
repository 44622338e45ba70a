# SPDX-License-Identifier: MIT
# cmake -DBUILD_DIR=... -DSTAGE_DIR=... -DFILE_LIST=... -DSTRIP=... -P StageInstaller.cmake
# Installs the "windows" component anew into STAGE_DIR, strips its programs and DLLs, and writes
# FILE_LIST: the NSIS macros that install each file and remove each one again, so that the
# uninstaller takes away what the installer put there and nothing else.
file(REMOVE_RECURSE ${STAGE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component windows
                        --prefix ${STAGE_DIR}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE_DIR} ${STAGE_DIR}/*)
list(SORT files)

# NSIS reads "$" as the start of a variable.
function(nsis_text out text)
    string(REPLACE "$" "$$" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(install_lines)
set(remove_lines)
set(folders)
set(current_folder "-")
foreach(file IN LISTS files)
    if(file MATCHES "\\.(exe|dll)$")
        execute_process(COMMAND ${STRIP} --strip-unneeded ${STAGE_DIR}/${file}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    cmake_path(GET file PARENT_PATH folder)
    string(REPLACE "/" "\\" target "${file}")
    nsis_text(target "${target}")
    nsis_text(source "${STAGE_DIR}/${file}")
    if(NOT folder STREQUAL current_folder)
        string(REPLACE "/" "\\" target_folder "\\${folder}")
        nsis_text(target_folder "${target_folder}")
        if(target_folder STREQUAL "\\")
            set(target_folder "")
        endif()
        list(APPEND install_lines "  SetOutPath \"$INSTDIR${target_folder}\"")
        set(current_folder "${folder}")
    endif()
    list(APPEND install_lines "  File \"${source}\"")
    list(APPEND remove_lines "  Delete \"$INSTDIR\\${target}\"")
    while(folder)
        list(APPEND folders "${folder}")
        cmake_path(GET folder PARENT_PATH folder)
    endwhile()
endforeach()
# Deepest first: a folder goes once it is empty.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" target "${folder}")
    nsis_text(target "${target}")
    list(APPEND remove_lines "  RMDir \"$INSTDIR\\${target}\"")
endforeach()

list(JOIN install_lines "\n" install_text)
list(JOIN remove_lines "\n" remove_text)
file(WRITE ${FILE_LIST} "; Made by StageInstaller.cmake from ${STAGE_DIR}.
!macro VQ_INSTALL_FILES
${install_text}
!macroend

!macro VQ_REMOVE_FILES
${remove_text}
!macroend
")
