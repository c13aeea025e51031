# Fails when a source of a Qt Core-only library included a header of Qt Gui, Qt
# Widgets or Qt Network. The Qt include root comes with Qt Core, so a spelling such
# as <QtWidgets/QMessageBox> would otherwise compile; the compiler's own dependency
# files list every header it really opened, whatever the spelling.
#
# Run as: cmake -DOBJECT_DIR=<target's object folder> -DLIBRARY=<name> -P CheckModelIncludes.cmake
file(GLOB_RECURSE dependency_files "${OBJECT_DIR}/*.d")
set(offenders "")
foreach(dependency_file IN LISTS dependency_files)
    file(READ "${dependency_file}" dependencies)
    string(TOLOWER "${dependencies}" lowered)
    string(REGEX MATCHALL "[^ \t\r\n\\\\]*/qt(gui|widgets|network)/[^ \t\r\n\\\\]*" headers "${lowered}")
    if(headers)
        # Report the header as spelled, not as lowered for the match.
        list(GET headers 0 lowered_header)
        string(FIND "${lowered}" "${lowered_header}" position)
        string(LENGTH "${lowered_header}" length)
        string(SUBSTRING "${dependencies}" ${position} ${length} first)
        string(REGEX REPLACE "\\.d$" "" object "${dependency_file}")
        string(REPLACE "${OBJECT_DIR}/" "" object "${object}")
        list(APPEND offenders "  ${object} includes ${first}")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n" report)
    message(FATAL_ERROR "${LIBRARY} links Qt Core and Qt Xml only, but:\n${report}")
endif()
