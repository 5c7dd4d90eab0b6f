#!/bin/sh
# SPDX-License-Identifier: MIT
# payload.sh DEB|RPM|TGZ PACKAGE PROGRAM [LAUNCHER]: the package holds
# the files of its kind, says it is for the machine that its name says,
# its manual pages render, and its program answers as LAUNCHER runs it.
# A tarball's program is PROGRAM, the one that the tests tested.
set -eu
# shellcheck source=tests/common/answers.sh
. "$(dirname "$0")/../common/answers.sh"
kind=$1 package=$2 program=$3 launcher=${4-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lacks() { echo "$package lacks $1" >&2; exit 1; }
pages="share/man/man1/moyenne.1.gz share/man/fr/man1/moyenne.1.gz"
case $kind in
DEB)
	dpkg-deb --extract "$package" "$work"
	arch=$(dpkg-deb --field "$package" Architecture)
	case $package in *_"$arch".deb) ;; *)
		echo "$package says it is for $arch" >&2; exit 1 ;;
	esac
	top=$work/usr
	for f in share/doc/moyenne/copyright share/doc/moyenne/changelog.gz; do
		[ -f "$top/$f" ] || lacks "$f"
	done ;;
RPM)
	(cd "$work" && rpm2cpio "$package" | cpio -idm --quiet)
	arch=$(rpm -qp --qf '%{ARCH}' "$package")
	case $package in *."$arch".rpm) ;; *)
		echo "$package says it is for $arch" >&2; exit 1 ;;
	esac
	top=$work/usr
	[ -f "$top/share/licenses/moyenne/LICENSE" ] || lacks LICENSE ;;
TGZ)
	tar -xzf "$package" -C "$work"
	top=$work/$(basename "$package" .tar.gz)
	arch=${top##*-linux-}
	cmp "$top/bin/moyenne" "$program" ||
	    { echo "$package's program is not the tested one" >&2; exit 1; }
	for f in LICENSE README; do [ -f "$top/$f" ] || lacks "$f"; done ;;
*)
	echo "payload.sh: no kind $kind" >&2; exit 2 ;;
esac
for f in $pages; do
	[ -f "$top/$f" ] || lacks "$f"
	renders "$top/$f"
done
# shellcheck disable=SC2086 # no launcher, or a command and its arguments
answers $launcher "$top/bin/moyenne"
echo "$package: its files, for $arch, and its program answers"
