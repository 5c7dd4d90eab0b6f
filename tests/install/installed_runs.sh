#!/bin/sh
# SPDX-License-Identifier: MIT
# installed_runs.sh CMAKE BUILD: what `cmake --install BUILD` puts below a
# prefix runs and answers, and `man -L fr moyenne` shows its French page.
set -eu
# shellcheck source=tests/common/answers.sh
. "$(dirname "$0")/../common/answers.sh"
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work" >/dev/null
answers "$work/bin/moyenne"
MANPATH=$work/share/man man -L fr moyenne 2>/dev/null | grep -q '^NOM' ||
    { echo "man -L fr shows no French page of moyenne" >&2; exit 1; }
