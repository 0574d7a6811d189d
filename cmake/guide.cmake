# The user's guide as a page: guide.html and the pictures it shows, written into FOLDER by
# scripts/guide.py from docs/使用说明.md with Debian's python3-markdown, made by TARGET
# (part of the build). POLICY adds the site's Content-Security-Policy.
if(EXISTS /usr/bin/python3)
    set(PELMORA_GUIDE_PYTHON /usr/bin/python3) # Debian's, which sees python3-markdown
else()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(PELMORA_GUIDE_PYTHON ${Python3_EXECUTABLE})
endif()

function(pelmora_guide target folder)
    execute_process(COMMAND ${PELMORA_GUIDE_PYTHON} -c "import markdown"
        RESULT_VARIABLE no_markdown OUTPUT_QUIET ERROR_QUIET)
    if(no_markdown)
        message(FATAL_ERROR "The user's guide is built with python3-markdown: "
                            "apt-get install python3-markdown")
    endif()
    set(source ${PROJECT_SOURCE_DIR}/docs/使用说明.md)
    file(GLOB pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
    set(policy)
    if(ARGN)
        set(policy --policy)
    endif()
    add_custom_command(OUTPUT ${folder}/guide.html
        COMMAND ${PELMORA_GUIDE_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/guide.py ${source} ${folder} ${policy}
        DEPENDS ${source} ${pictures} ${PROJECT_SOURCE_DIR}/scripts/guide.py
        COMMENT "Building the user's guide"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${folder}/guide.html)
endfunction()
