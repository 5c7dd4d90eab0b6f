#!/bin/sh
# SPDX-License-Identifier: MIT
# installed_files.sh CMAKE BUILD README: `cmake --install BUILD` into an
# empty prefix installs exactly the files that the README lists below
# "installs, below the prefix", each of mode 0644 or, the program, 0755,
# even under a private umask (the directories follow the umask: the
# release sets 022).
set -eu
cmake=$1 build=$2 readme=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 077
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
awk '/installs, below the prefix/ { list = 1; next }
    list && /^    [^ ]/ { sub(/^ +/, ""); print; seen = 1; next }
    list && seen { exit }' "$readme" | LC_ALL=C sort >"$work/listed"
(cd "$work/prefix" && find . ! -type d) | sed 's|^\./||' | LC_ALL=C sort \
    >"$work/installed"
[ -s "$work/listed" ] || { echo "$readme lists no installed file" >&2; exit 1; }
diff -u "$work/listed" "$work/installed" || exit 1
wrong=$(cd "$work/prefix" && find . ! -type d \( -path './bin/*' ! -perm 755 \
    -o ! -path './bin/*' ! -perm 644 \) -printf '%m %p\n')
[ -z "$wrong" ] || { echo "installed with the wrong modes: $wrong" >&2; exit 1; }
