# Compiles through ccache when it is installed, so a second build of the same sources
# (another build folder, another clone, CI again on the same machine) reuses the
# objects. The cache lives in ccache's own folder outside the clone.
option(TESSALY_CCACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
if(TESSALY_CCACHE AND CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # Precompiled headers are only cached with these sloppiness settings; the
    # base folder makes paths relative, so clones in other folders share entries.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
            CCACHE_NOHASHDIR=1
        ${CCACHE_PROGRAM})
endif()
