# The Qt headers nearly every file includes, compiled once per set. Each set has a
# target of its own (tessaly_add_header_set) whose precompiled header the targets
# that link its Qt modules reuse.
set(TESSALY_CORE_HEADERS
    <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList>
    <QStringView> <QTimer> <QtGlobal>)
set(TESSALY_XML_HEADERS <QDomDocument> <QDomElement> <QXmlStreamWriter>)
set(TESSALY_WIDGET_HEADERS
    <QApplication> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout> <QKeyEvent> <QLabel>
    <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>)

if(CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # ccache caches the users of a precompiled header only when the preprocessed
    # text names it instead of expanding it.
    target_compile_options(build_flags INTERFACE -fpch-preprocess)
endif()

# A target that only holds a precompiled header. GCC takes a precompiled header
# only where every macro it was made with is defined the same way, so the set is
# made with no more than build_flags and its Qt modules define.
function(tessaly_add_header_set name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    if(NOT EXISTS ${anchor})
        file(WRITE ${anchor} "")
    endif()
    add_library(${name} OBJECT ${anchor})
    # The anchor is empty: there is nothing for moc to find, and AutoGen would warn
    # on every build that the file is empty.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE build_flags ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()
