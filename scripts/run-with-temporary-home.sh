#!/bin/sh
# Runs a command with HOME (and so the documents folder) in a fresh temporary folder.
home=$(mktemp -d) || exit 1
HOME="$home" "$@"
status=$?
rm -rf "$home"
exit $status
