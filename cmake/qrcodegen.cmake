# The QR Code generator library 1.8.0, its C flavour (no exceptions, no iostreams: the C++
# flavour's error message alone brings the stream and locale machinery into the page's
# module), as the target qrcodegen: Debian's libqrcodegen-dev for a native Linux build; for
# the others (MinGW, emscripten), the same version's C source, fetched from Debian's source
# package and checked by its checksum at configure time (scripts/fetch-qrcodegen.sh), and
# compiled into the build tree as it comes.
find_package(PkgConfig QUIET)
if(NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN AND PkgConfig_FOUND)
    pkg_check_modules(QRCODEGEN IMPORTED_TARGET qrcodegen=1.8.0)
endif()

if(QRCODEGEN_FOUND)
    add_library(qrcodegen INTERFACE)
    # Debian's pkg-config names the header's own folder: <qrcodegen.h>, as below.
    target_link_libraries(qrcodegen INTERFACE PkgConfig::QRCODEGEN)
else()
    enable_language(C)
    set(qrcodegen_dir ${PROJECT_BINARY_DIR}/_deps/qrcodegen)
    if(NOT EXISTS ${qrcodegen_dir}/c/qrcodegen.c)
        message(STATUS "Fetching the QR Code generator library's source (Debian)")
        execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/fetch-qrcodegen.sh
                                ${qrcodegen_dir}/download
                        RESULT_VARIABLE fetched)
        if(NOT fetched EQUAL 0)
            message(FATAL_ERROR "Could not fetch the QR Code generator library's source")
        endif()
        file(REMOVE_RECURSE ${qrcodegen_dir}/c)
        file(RENAME ${qrcodegen_dir}/download/qrcodegen ${qrcodegen_dir}/c)
    endif()
    add_library(qrcodegen STATIC ${qrcodegen_dir}/c/qrcodegen.c)
    target_include_directories(qrcodegen SYSTEM PUBLIC ${qrcodegen_dir}/c)
    # Not ours to change: built as it comes, whatever our warnings say of it.
    target_compile_options(qrcodegen PRIVATE -w)
endif()
