#!/bin/sh
# Stands in for scdaemon behind gpg-agent ("scdaemon-program" in gpg-agent.conf): it accepts every
# command and answers "GETINFO reader_list" with the lines of the file "readers" beside it, or with
# an error while a file "fail" is there.
here=$(dirname "$0")
echo "OK fake scdaemon ready"
while IFS= read -r line; do
    case "$line" in
    "GETINFO reader_list")
        if [ -f "$here/fail" ]; then
            echo "ERR 1 General error"
            continue
        fi
        if [ -s "$here/readers" ]; then
            echo "D $(sed 's/%/%25/g' "$here/readers" | awk '{ printf "%s%%0A", $0 }')"
        fi
        echo "OK" ;;
    BYE*) echo "OK closing connection"; exit 0 ;;
    *) echo "OK" ;;
    esac
done
