#!/bin/sh
# SPDX-License-Identifier: MIT
# rpmlint.sh CONFIG RPM: rpmlint checks the RPM, and finds no error but
# the missing signature (the project has no signing key).
set -eu
config=$1 rpm=$2
said=$(rpmlint -c "$config" "$rpm") || true
printf '%s\n' "$said"
printf '%s\n' "$said" | grep -q '^ *1 packages and 0 specfiles checked' ||
    { echo "rpmlint did not check $rpm" >&2; exit 1; }
if printf '%s\n' "$said" | grep ': E: ' | grep -v ': E: no-signature$'; then
	echo "rpmlint finds the errors above in $rpm" >&2
	exit 1
fi
