# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the checks of the glibc that a program or a package needs
# (glibc.sh, root/rpm-install).

# newest_glibc: the newest GLIBC_ version that standard input names (as
# objdump -T, rpm -qpR or elfdeps write them), or nothing.
newest_glibc() {
	{ grep -o 'GLIBC_[0-9.]*' || true; } | cut -c7- | sort -V | tail -1
}

# at_most VERSION FLOOR: VERSION is FLOOR or older.
at_most() { [ "$(printf '%s\n' "$1" "$2" | sort -V | tail -1)" = "$2" ]; }
