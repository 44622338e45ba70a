# SPDX-License-Identifier: MIT
# The folders depend on each other one way only: app -> dialogs -> capture and report ->
# archive/catalogue -> router/net/platform, only the windows use Qt Widgets, and only the capture
# and the windows reach libcurl (through net). The report's core (what a month's report says and
# where it stands on the page) is Qt Core alone, and its painting Qt Gui without Widgets, so that
# the command line writes reports without a display. Configuring fails when a target reaches,
# directly or through another, what its folder must not use.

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
