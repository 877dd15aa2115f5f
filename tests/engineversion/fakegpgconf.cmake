# Test runs against a gpgconf of another version: the program is run with GPGME's gpgconf engine
# pointed at fake-gpgconf.sh (see fakegpgconf.h), one run per version.
set(TAMBER_FAKE_GPGCONF_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/fake-gpgconf.sh)

function(tamber_add_fake_gpgconf_run name program version)
    add_test(NAME ${name} COMMAND ${program})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;TAMBER_FIXTURES_DIR=${TAMBER_FIXTURES_DIR};LC_ALL=C.UTF-8;LANGUAGE=;TAMBER_FAKE_GPGCONF_SCRIPT=${TAMBER_FAKE_GPGCONF_SCRIPT};TAMBER_FAKE_GPGCONF_VERSION=${version}")
endfunction()
