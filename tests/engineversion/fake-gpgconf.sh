#!/bin/sh
# Stands in for gpgconf with another version: it answers --version with TAMBER_FAKE_GPGCONF_VERSION
# and --show-versions as the file "mode" in TAMBER_FAKE_GPGCONF_STATE says; everything else goes to
# the real gpgconf. Each call is noted in the file "calls" there.
state=${TAMBER_FAKE_GPGCONF_STATE:-/nonexistent}
[ -d "$state" ] && echo "$*" >> "$state/calls"

case "$1" in
--version)
    echo "gpgconf (GnuPG) ${TAMBER_FAKE_GPGCONF_VERSION:-0}"
    echo "Copyright (C) 2024 g10 Code GmbH"
    exit 0
    ;;
--show-versions)
    mode=$(cat "$state/mode" 2>/dev/null)
    case "$mode" in
    lf)
        printf '* GnuPG 2.4.5 (0000000)\nGNU/Linux\n\n* Libgcrypt 1.10.3 (0000000)\nversion:1.10.3:10a03:\n\n* GpgRT 1.47 (0000000)\n'
        ;;
    crlf)
        printf '* GnuPG 2.4.5 (0000000)\r\nGNU/Linux\r\n\r\n* Libgcrypt 1.10.3 (0000000)\r\nversion:1.10.3:10a03:\r\n\r\n* GpgRT 1.47 (0000000)\r\n'
        ;;
    no-version)
        printf '* GnuPG\n* Libgcrypt 1.10.3\n'
        ;;
    fail)
        echo "gpgconf: invalid option" >&2
        exit 2
        ;;
    crash)
        kill -SEGV $$
        ;;
    hang)
        exec sleep 30
        ;;
    *)
        exec gpgconf "$@"
        ;;
    esac
    exit 0
    ;;
esac
exec gpgconf "$@"
