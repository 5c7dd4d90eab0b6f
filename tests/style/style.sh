#!/bin/sh
# SPDX-License-Identifier: MIT
# style.sh GATE SOURCE: one gate on the sources' style, run in SOURCE:
#
# - shellcheck: every shell script (a .sh file, or one whose first line
#   names sh or bash), following what it sources;
# - flake8: every Python file (a .py file, or one whose first line names
#   python), as .flake8 says;
# - layout: the C++ files of tests/style/formatted, as .clang-format says.
#
# A missing tool skips the gate (status 77), but where
# MOYENNE_STYLE_REQUIRED is set, as CI sets it, it fails it: .ci/packages
# installs them.
set -eu
gate=$1
cd "$2"
tool=$gate
[ "$gate" != layout ] || tool=clang-format
if ! command -v "$tool" >/dev/null; then
	echo "style.sh: no $tool here: $gate not checked" >&2
	[ -n "${MOYENNE_STYLE_REQUIRED-}" ] && exit 1
	exit 77
fi

# files PATTERN: the sources whose name ends in .EXTENSION or whose first
# line matches PATTERN, but what builds and git keep.
files() {
	find . \( -path ./build -o -path ./.git -o -path ./dist \) -prune -o \
	    -type f -print | sed 's|^\./||' | sort | while read -r f; do
		case $f in
		*."$1") echo "$f" ;;
		*) head -n 1 "$f" 2>/dev/null | grep -qE "$2" && echo "$f" ;;
		esac
	done
}

case $gate in
shellcheck)
	# tests/mutate/ is being rewritten: its tool's test is held to all
	# but SC2015 until then.
	files sh '^#!.*\b(ba)?sh\b' | grep -vx tests/mutate/tool_test.sh |
	    xargs shellcheck -x
	shellcheck -x -e SC2015 tests/mutate/tool_test.sh
	;;
flake8)
	# tests/mutate/mutate is being rewritten: left out until then.
	files py '^#!.*python' | grep -vx tests/mutate/mutate | xargs flake8
	;;
layout)
	sed '/^#/d' tests/style/formatted | xargs clang-format --dry-run --Werror
	;;
*)
	echo "style.sh: no gate $gate" >&2
	exit 2
	;;
esac
echo "style.sh: $gate: no finding"
