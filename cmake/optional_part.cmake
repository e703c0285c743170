# zorvan_optional_part(VARIABLE WHAT [CMAKE_PACKAGE DEBIAN_PACKAGE]...)
#
# A part of the build, such as the tests, that needs packages the programs do
# not. With VARIABLE unset the part is built where every package is found,
# and left out, with a note, where one is missing; -DVARIABLE=ON asks for it,
# and then a missing package is a configure error that names it;
# -DVARIABLE=OFF leaves it out. VARIABLE is set for the rest of the build.
function(zorvan_optional_part variable what)
    if(DEFINED ${variable} AND NOT ${variable})
        message(STATUS "Zorvan: ${what} are left out (${variable} is ${${variable}})")
        set(${variable} OFF PARENT_SCOPE)
        return()
    endif()
    zorvan_missing_packages(missing CMAKE_PACKAGES ${ARGN})
    if(missing STREQUAL "")
        message(STATUS "Zorvan: ${what} are built")
        set(${variable} ON PARENT_SCOPE)
    elseif(DEFINED ${variable})
        message(FATAL_ERROR "${variable} is ${${variable}}, but ${what} need packages that are missing "
                            "(Debian: ${missing}); install them, or configure with -D${variable}=OFF")
    else()
        message(STATUS "Zorvan: ${what} are left out: they need ${missing} (-D${variable}=ON makes that an error)")
        set(${variable} OFF PARENT_SCOPE)
    endif()
endfunction()
