# The QR Code generator library 1.8.0 as the target qrcodegen: Debian's libqrcodegencpp-dev
# for a native Linux build; for the others (MinGW, emscripten), the same version's C++
# source, fetched from Debian's source package and checked by its checksum at configure
# time (scripts/fetch-qrcodegen.sh), and compiled into the build tree as it comes.
find_package(PkgConfig QUIET)
if(NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN AND PkgConfig_FOUND)
    pkg_check_modules(QRCODEGENCPP IMPORTED_TARGET qrcodegencpp=1.8.0)
endif()

if(QRCODEGENCPP_FOUND)
    add_library(qrcodegen INTERFACE)
    target_link_libraries(qrcodegen INTERFACE PkgConfig::QRCODEGENCPP)
    # Debian's header is <qrcodegen/qrcodegen.hpp>, as the fetched copy is laid out below.
    target_include_directories(qrcodegen INTERFACE ${QRCODEGENCPP_INCLUDEDIR})
else()
    set(qrcodegen_dir ${PROJECT_BINARY_DIR}/_deps/qrcodegen)
    if(NOT EXISTS ${qrcodegen_dir}/include/qrcodegen/qrcodegen.cpp)
        message(STATUS "Fetching the QR Code generator library's source (Debian)")
        execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/fetch-qrcodegen.sh
                                ${qrcodegen_dir}/download
                        RESULT_VARIABLE fetched)
        if(NOT fetched EQUAL 0)
            message(FATAL_ERROR "Could not fetch the QR Code generator library's source")
        endif()
        file(MAKE_DIRECTORY ${qrcodegen_dir}/include)
        file(RENAME ${qrcodegen_dir}/download/qrcodegen ${qrcodegen_dir}/include/qrcodegen)
    endif()
    add_library(qrcodegen STATIC ${qrcodegen_dir}/include/qrcodegen/qrcodegen.cpp)
    target_include_directories(qrcodegen SYSTEM PUBLIC ${qrcodegen_dir}/include)
    # Not ours to change: built as it comes, whatever our warnings say of it.
    target_compile_options(qrcodegen PRIVATE -w)
endif()
