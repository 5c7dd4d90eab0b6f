#!/bin/sh
# SPDX-License-Identifier: MIT
# install_table.sh README PACKAGE: the README's install table names the
# package's machine, as its file name gives it, among the machines of a
# row of its kind (its "you have" cell; the file names of the other cells
# name machines too).
set -eu
readme=$1 f=$(basename "$2")
case $f in
*.deb) kind=.deb arch=${f##*_} arch=${arch%.deb} ;;
*.rpm) kind=.rpm arch=${f%.rpm} arch=${arch##*.} ;;
*-linux-*.tar.gz) kind=.tar.gz arch=${f##*-linux-} arch=${arch%.tar.gz} ;;
*) echo "install_table.sh: no kind for $f" >&2; exit 2 ;;
esac
sed -n '/^| you have |/,/^$/p' "$readme" |
    awk -F'|' -v kind="$kind" 'index($3, kind) { print $2 }' |
    grep -qw -- "$arch" ||
    { echo "$readme: no $kind row for $arch" >&2; exit 1; }
echo "$readme: a $kind row for $arch"
