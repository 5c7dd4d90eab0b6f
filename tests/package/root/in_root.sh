# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that install into a Debian root.

# in_root ROOT COMMAND...: the command in the root, with an environment of
# its own rather than the caller's.
in_root() {
	local root=$1
	shift
	chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
	    DEBIAN_FRONTEND=noninteractive "$@"
}
