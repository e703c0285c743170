# The Windows build, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake):
# zorvan-cli and zorvan.exe, the calculator over the window layer's Win32
# implementation (Debian has no Qt for Windows), the layers under them, and
# their tests, which ctest runs under wine, and the zip. No Debian package.
# The layers and test suites that join it are listed here alone.

# Windows 10's API, in its wide (UTF-16) forms, without the parts of
# windows.h nobody here uses, and without its min and max macros.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# The programs' resources (packaging/windows/), compiled by MinGW's windres.
enable_language(RC)

# No build folder's path in the programs.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The stack protector and fortified copies, as the Linux programs have them
# (MinGW-w64 brings both; the link brings its library, libssp).
add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=2)
add_link_options(-fstack-protector-strong)

# One self-contained program: the C++ and GCC runtime libraries linked in,
# not as DLLs that would have to ship beside it (and that would keep a
# test's replacement operator new from covering the allocations made in the
# C++ library). ASLR with 64-bit addresses and DEP; no link time in the PE
# header, so that two builds give the same bytes.
add_link_options(-static LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va
                 LINKER:--no-insert-timestamp)

add_subdirectory(base)
add_subdirectory(engine)
add_subdirectory(profile)
add_subdirectory(settings)
add_subdirectory(cli)
add_subdirectory(platform)
add_subdirectory(ui)
add_subdirectory(packaging/windows)

if(BUILD_TESTING)
    # Debian's GoogleTest source, cross-built with the tests; the suites'
    # find_package(GTest) takes these targets.
    set(INSTALL_GTEST OFF)
    set(BUILD_GMOCK OFF)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # GoogleTest keeps its own flags; the project's warnings are for its own code.
    set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "")
    file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "")

    enable_testing()
    # Every test program runs under wine, in a prefix and with a wineserver
    # that all the runs of this build share (scripts/wine-run). Where there
    # is no wine (Debian testing is without it at times), one test says so
    # and skips.
    find_program(ZORVAN_WINE wine)
    if(ZORVAN_WINE)
        set(ZORVAN_WINE_SESSION ${CMAKE_BINARY_DIR}/wine)
        # The installer's test installs into a prefix and a server of its
        # own (tests/packaging/windows/).
        set(ZORVAN_INSTALLER_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-installer)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${ZORVAN_WINE_SESSION})
        # Started here: GoogleTest gives a program 5 s to list its tests
        # after it is linked, and making a fresh prefix takes longer.
        execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-run --start ${ZORVAN_WINE_SESSION}
                        COMMAND_ERROR_IS_FATAL ANY)
        add_subdirectory(tests)
    else()
        add_test(NAME windows_tests COMMAND sh -c "echo 'SKIPPED: needs wine (Debian: wine, wine64)'; exit 77")
        set_tests_properties(windows_tests PROPERTIES SKIP_RETURN_CODE 77)
    endif()
endif()
