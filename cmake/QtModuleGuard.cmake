# Keeps a library to the Qt modules it names. Qt's include root comes with Qt Core,
# so a spelling such as <QtWidgets/QMessageBox> would compile in any library; every
# public Qt header includes its module's global header, and for each module not
# allowed the library finds, before Qt's own, a copy of that header which stops
# the compile with the reason. It works the same with any generator and compiler.
#   tessaly_allow_qt_modules(<target> <module>...)     e.g. Core Xml
function(tessaly_allow_qt_modules target)
    get_target_property(core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    list(FILTER core_includes INCLUDE REGEX "/QtCore$")
    list(GET core_includes 0 core_folder)
    get_filename_component(qt_include_root "${core_folder}" DIRECTORY)

    set(allowed "")
    foreach(module ${ARGN})
        list(APPEND allowed "Qt${module}")
    endforeach()
    list(JOIN ARGN ", " allowed_text)
    set(guard ${CMAKE_BINARY_DIR}/qt-module-guard/${target})
    file(GLOB module_folders LIST_DIRECTORIES true RELATIVE ${qt_include_root} ${qt_include_root}/Qt*)
    foreach(module_folder ${module_folders})
        if(NOT IS_DIRECTORY ${qt_include_root}/${module_folder} OR module_folder IN_LIST allowed)
            # A module allowed since the last configure loses its stop.
            file(REMOVE_RECURSE ${guard}/${module_folder})
            continue()
        endif()
        file(GLOB global_headers RELATIVE ${qt_include_root}/${module_folder}
            ${qt_include_root}/${module_folder}/*global.h)
        foreach(header ${global_headers})
            file(CONFIGURE OUTPUT ${guard}/${module_folder}/${header} CONTENT
                "#error \"${target} may use the Qt modules ${allowed_text} only, but this includes ${module_folder}\"\n")
        endforeach()
    endforeach()
    target_include_directories(${target} BEFORE PRIVATE ${guard})
endfunction()
