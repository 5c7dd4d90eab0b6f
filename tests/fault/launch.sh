#!/bin/sh
# SPDX-License-Identifier: MIT
# launch.sh PROGRAM [ARG...]: starts the program by the build's launcher
# (MOYENNE_MATRIX_LAUNCHER: none, wine or node), with SIGPIPE ignored
# when MOYENNE_MATRIX_SIGPIPE is "ignored", as a shell's trap '' PIPE
# passes it on: the harness starts its child with SIGPIPE's default.
[ "${MOYENNE_MATRIX_SIGPIPE-}" = ignored ] && trap '' PIPE
exec ${MOYENNE_MATRIX_LAUNCHER:+"$MOYENNE_MATRIX_LAUNCHER"} "$@"
