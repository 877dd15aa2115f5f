#!/bin/sh
# Stands in for gpgconf in the daemon launch tests. Launch and kill runs are noted, one line of
# arguments each, in the file "calls" of TAMBER_DAEMONLAUNCH_STATE and answered as its file "mode"
# says: ok (the default: exit 0 at once), fail (two lines on stderr, exit 1), crash, slow (exit 0
# after two seconds) or real (the real gpgconf). Everything else goes to the real gpgconf.
state=${TAMBER_DAEMONLAUNCH_STATE:-/nonexistent}
case "$1" in
--launch | --kill)
    [ -d "$state" ] && echo "$*" >> "$state/calls"
    mode=$(cat "$state/mode" 2>/dev/null)
    case "$mode" in
    fail)
        echo "gpgconf: no gpg-agent today" >&2
        echo "gpgconf: second line" >&2
        exit 1
        ;;
    crash)
        kill -SEGV $$
        ;;
    slow)
        sleep 2
        exit 0
        ;;
    real)
        exec gpgconf "$@"
        ;;
    esac
    exit 0
    ;;
esac
exec gpgconf "$@"
