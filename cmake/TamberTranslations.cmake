# tamber_compile_catalogue(<po file> <mo file>): the build rule that compiles one translation with
# msgfmt into a gettext catalogue. msgfmt checks the header and the format strings, so a broken
# translation fails the build instead of showing garbage at run time.
function(tamber_compile_catalogue po mo)
    get_filename_component(mo_dir ${mo} DIRECTORY)
    add_custom_command(OUTPUT ${mo}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${mo_dir}
        COMMAND ${TAMBER_MSGFMT} --check -o ${mo} ${po}
        DEPENDS ${po}
        COMMENT "Compiling the catalogue ${po}"
        VERBATIM)
endfunction()
