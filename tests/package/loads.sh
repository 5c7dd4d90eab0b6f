#!/bin/sh
# SPDX-License-Identifier: MIT
# loads.sh RUN PROGRAM: the libraries that the program loads, as a
# sysroot's RUN starts it, are all the sysroot's.
set -eu
run=$1 program=$2 root=$(dirname "$1")
loaded=$("$run" --list "$program" | grep -o '=> [^ ]*' | cut -c4-)
[ -n "$loaded" ] || { echo "$program loads no library" >&2; exit 1; }
echo "$program loads" "$loaded"
if printf '%s\n' "$loaded" | grep -v "^$root/"; then
	echo "$program loads the above, not from $root" >&2
	exit 1
fi
