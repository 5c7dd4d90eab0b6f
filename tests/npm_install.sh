#!/bin/sh
# SPDX-License-Identifier: MIT
# npm_install.sh TGZ PREFIX [NODE-VERSION]: npm installs the package as
# its users do, `npm install -g --engine-strict`, below PREFIX; or, given
# a version of Node.js outside the package's `engines`, refuses to under
# a Node that says it is that version (process.version, which npm's check
# of `engines` reads, set before npm starts).
set -eu
tgz=$1 prefix=$2 node=${3-}
rm -rf "$prefix"
mkdir -p "$prefix"
install() {
	npm_config_cache=$prefix/cache npm_config_audit=false \
	    npm_config_fund=false npm_config_update_notifier=false \
	    npm install -g --engine-strict --prefix "$prefix" "$@" "$tgz"
}
if [ -z "$node" ]; then
	install
	[ -x "$prefix/bin/moyenne" ] ||
	    { echo "npm made no $prefix/bin/moyenne" >&2; exit 1; }
	exit
fi
echo "Object.defineProperty(process, 'version', {value: 'v$node'});" \
    >"$prefix/version.js"
if NODE_OPTIONS="--require $prefix/version.js" install >"$prefix/said" 2>&1
then
	echo "npm installs $tgz under Node.js $node" >&2
	exit 1
fi
cat "$prefix/said"
grep -q EBADENGINE "$prefix/said" ||
    { echo "npm refused $tgz, but not for its engines" >&2; exit 1; }
