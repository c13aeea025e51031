# One place for the flags and defines that every target of the project links.
add_library(build_flags INTERFACE)

target_compile_features(build_flags INTERFACE cxx_std_20)
target_compile_definitions(build_flags INTERFACE
    QT_NO_CAST_FROM_BYTEARRAY
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_NO_KEYWORDS
)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(build_flags INTERFACE
        -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor)
    if(TESSALY_WARNINGS_AS_ERRORS)
        target_compile_options(build_flags INTERFACE -Werror)
        target_compile_definitions(build_flags INTERFACE _GLIBCXX_ASSERTIONS)
    endif()
    if(TESSALY_FUZZ)
        # Coverage for libFuzzer in all of the project's code; the harnesses link
        # the fuzzer's main themselves.
        target_compile_options(build_flags INTERFACE
            -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(build_flags INTERFACE -fsanitize=address,undefined)
    elseif(TESSALY_SANITIZE)
        target_compile_options(build_flags INTERFACE
            -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(build_flags INTERFACE -fsanitize=address,undefined)
    endif()
    # Debian's hardening flags (what dpkg-buildflags gives with hardening=+all, and
    # stack clash protection): stack protector, fortified C library calls, format
    # checks, and relocations made read-only and bound at start, in
    # position-independent executables. The programs read XML files, serial replies
    # and a network answer. Fortifying needs optimisation; the sanitizer and fuzzing
    # builds catch the same faults their own way, so an optimised build without
    # them is hardened unless told otherwise.
    set(hardening_default OFF)
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT TESSALY_SANITIZE AND NOT TESSALY_FUZZ)
        set(hardening_default ON)
    endif()
    option(TESSALY_HARDENING "Build with Debian's hardening flags (on in optimised builds without sanitizers)"
        ${hardening_default})
    if(TESSALY_HARDENING)
        # -fPIE on every target alike (the libraries end in executables only), so
        # that each precompiled header matches the targets that reuse it.
        target_compile_options(build_flags INTERFACE -fPIE
            -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
            -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
        target_link_options(build_flags INTERFACE -pie LINKER:-z,relro LINKER:-z,now)
    endif()
elseif(MSVC)
    target_compile_options(build_flags INTERFACE /W4 /permissive- /utf-8)
    if(TESSALY_WARNINGS_AS_ERRORS)
        target_compile_options(build_flags INTERFACE /WX)
    endif()
endif()
