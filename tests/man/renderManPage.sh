#!/bin/sh
# Renders a man page with every groff warning on and fails when groff says anything at all:
# groff reports warnings on standard error but still exits 0.
# Usage: renderManPage.sh GROFF PAGE (an empty GROFF skips the test with status 77).
groff=$1
page=$2
if [ -z "$groff" ] || ! command -v "$groff" >/dev/null 2>&1; then
    echo "groff is not installed; skipping"
    exit 77
fi
messages=$("$groff" -man -ww -z "$page" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    printf '%s\n' "$messages"
    echo "groff -man -ww -z $page: status $status, messages above"
    exit 1
fi
