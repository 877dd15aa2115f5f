# Writes the catalogue template: runs xgettext over the sources of src/ and platform/ with the
# translation calls as keywords. The domain is the first argument of every call, so the texts start
# at the second; "2c" marks the context. Run through the "pot" target.
foreach(var XGETTEXT SOURCE_DIR OUTPUT PACKAGE_VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ExtractMessages.cmake needs -D${var}=...")
    endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
     ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h)
list(SORT sources)

set(keywords
    zfi18nd:2 zfi18ndS:2
    zfi18ndc:2c,3 zfi18ndcS:2c,3
    zfi18ndp:2,3 zfi18ndpS:2,3
    zfi18ndcp:2c,3,4 zfi18ndcpS:2c,3,4
    zfxi18nd:2 zfxi18ndS:2
    zfxi18ndc:2c,3 zfxi18ndcS:2c,3
    ZF_I18N_NOOP:1 ZF_I18NC_NOOP:1c,2)
# A bare -k drops xgettext's default keywords (gettext, dgettext, ...): only these calls translate.
set(keyword_options -k)
foreach(keyword ${keywords})
    list(APPEND keyword_options --keyword=${keyword})
endforeach()

execute_process(
    COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --add-comments ${keyword_options}
            --package-name=Tamber --package-version=${PACKAGE_VERSION}
            --copyright-holder=The\ Tamber\ developers
            --output=${OUTPUT} ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "xgettext failed (${result})")
endif()
