# The Maintainer field for each way a packager may set DEBFULLNAME and
# DEBEMAIL, as the package build reads them.
# Usage: cmake -DMAINTAINER_SCRIPT=packaging/package_maintainer.cmake -P package_maintainer_test.cmake

function(expect_maintainer full_name email expected)
    set(ENV{DEBFULLNAME} "${full_name}")
    set(ENV{DEBEMAIL} "${email}")
    include(${MAINTAINER_SCRIPT})
    if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL expected)
        message(SEND_ERROR "DEBFULLNAME=\"${full_name}\" DEBEMAIL=\"${email}\" gave Maintainer "
                           "\"${CPACK_DEBIAN_PACKAGE_MAINTAINER}\", not \"${expected}\"")
    endif()
endfunction()

expect_maintainer("" "" "Zorvan developers <zorvan@packaging.invalid>")
expect_maintainer("Jane Packager" "jane@example.org" "Jane Packager <jane@example.org>")
expect_maintainer("" "Jane Packager <jane@example.org>" "Jane Packager <jane@example.org>")
# DEBFULLNAME names the maintainer even when DEBEMAIL carries a name.
expect_maintainer("Jane Q. Packager" "Jane <jane@example.org>" "Jane Q. Packager <jane@example.org>")
# An address alone, as Debian's tools take it: the name is the user's full
# name from the password file.
set(ENV{DEBFULLNAME} "")
set(ENV{DEBEMAIL} "jane@example.org")
include(${MAINTAINER_SCRIPT})
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <jane@example.org>$")
    message(SEND_ERROR "DEBEMAIL=\"jane@example.org\" alone gave Maintainer \"${CPACK_DEBIAN_PACKAGE_MAINTAINER}\"")
endif()
