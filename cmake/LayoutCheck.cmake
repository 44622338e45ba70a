# SPDX-License-Identifier: MIT
# The folders depend on each other one way only: app -> dialogs -> capture and report ->
# archive/catalogue -> router/net/platform, only the windows use Qt Widgets, and only the capture
# and the windows reach libcurl (through net). The report's core (what a month's report says and
# where it stands on the page) is Qt Core alone, and its painting Qt Gui without Widgets, so that
# the command line writes reports without a display. Configuring fails when a target reaches,
# directly or through another, what its folder must not use; and the tests and benchmarks link Qt
# Gui or Widgets only where they ask for them.

# Everything a target links, directly or through the targets it links.
function(vq_linked_closure target out)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(imported ${current} IMPORTED)
        get_target_property(type ${current} TYPE)
        if(imported OR type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        if(NOT links)
            continue()
        endif()
        foreach(link ${links})
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link MATCHES "^\\$<" OR link IN_LIST seen)
                continue()
            endif()
            # Qt's imported targets name one another through a versionless alias at times.
            string(REGEX REPLACE "^Qt::" "Qt6::" link "${link}")
            list(APPEND seen ${link})
            list(APPEND pending ${link})
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# vq_forbid_links(TARGET ITEM...): none of the items may be in the target's closure.
function(vq_forbid_links target)
    vq_linked_closure(${target} closure)
    foreach(forbidden ${ARGN})
        if(forbidden IN_LIST closure)
            message(FATAL_ERROR "${target} must not link ${forbidden}, even through another "
                                "target; see cmake/LayoutCheck.cmake")
        endif()
    endforeach()
endfunction()

set(vq_windows vq_platform vq_dialogs vq_app Qt6::Gui Qt6::Widgets)
set(vq_reports vq_report_core vq_report)
vq_forbid_links(vq_platform_core vq_net vq_router vq_archive vq_catalogue vq_capture ${vq_reports}
                ${vq_windows})
vq_forbid_links(vq_net vq_router vq_archive vq_catalogue vq_capture vq_platform_core ${vq_reports}
                ${vq_windows})
vq_forbid_links(vq_router vq_net vq_archive vq_catalogue vq_capture ${vq_reports} ${vq_windows})
vq_forbid_links(vq_archive vq_net vq_catalogue vq_capture ${vq_reports} ${vq_windows})
vq_forbid_links(vq_catalogue vq_net vq_capture ${vq_reports} ${vq_windows})
vq_forbid_links(vq_capture ${vq_reports} ${vq_windows})
vq_forbid_links(vq_report_core vq_net vq_catalogue vq_capture vq_report ${vq_windows})
vq_forbid_links(vq_report vq_net vq_capture vq_platform vq_dialogs vq_app Qt6::Widgets)
# The capture service runs where there is no display.
vq_forbid_links(vq_service ${vq_reports} ${vq_windows})
vq_forbid_links(velmora-quorvex-capture ${vq_reports} ${vq_windows})
vq_forbid_links(vq_dialogs vq_app)

# The programs of tests/ and bench/: one that links none of the windows' targets gets no Qt Gui,
# and one that links no more than the reports' painting gets no Qt Widgets, not even through the
# test support.
set(vq_widget_links vq_platform vq_dialogs vq_app vq_test_desktop Qt6::Widgets)
set(vq_gui_links ${vq_widget_links} vq_report vq_test_gui Qt6::Gui)

# Whether the target itself links any of the items.
function(vq_links_any target out)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(found FALSE)
    foreach(item ${ARGN})
        if(item IN_LIST links)
            set(found TRUE)
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(folder tests bench)
    get_property(programs DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(program ${programs})
        get_target_property(type ${program} TYPE)
        if(NOT type STREQUAL "EXECUTABLE")
            continue()
        endif()
        vq_links_any(${program} gui ${vq_gui_links})
        vq_links_any(${program} widgets ${vq_widget_links})
        if(NOT gui)
            vq_forbid_links(${program} Qt6::Gui Qt6::Widgets)
        elseif(NOT widgets)
            vq_forbid_links(${program} Qt6::Widgets)
        endif()
    endforeach()
endforeach()
