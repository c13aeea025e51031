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
elseif(MSVC)
    target_compile_options(build_flags INTERFACE /W4 /permissive- /utf-8)
    if(TESSALY_WARNINGS_AS_ERRORS)
        target_compile_options(build_flags INTERFACE /WX)
    endif()
endif()
