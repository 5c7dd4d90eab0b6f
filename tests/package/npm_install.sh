#!/bin/sh
# SPDX-License-Identifier: MIT
# npm_install.sh TGZ PREFIX NODE tested|refused: under the Node.js NODE of
# packaging/node-versions and the npm beside it (PREFIX/node, first in
# PATH), npm installs the package as its users do, `npm install -g
# --engine-strict`, below PREFIX; or, for a Node.js below the floor,
# refuses to, for the package's `engines`.
set -eu
tgz=$1 prefix=$2 node=$3 use=$4
cd "$(dirname "$0")/../.."
bin=$(tests/package/node-tools "$node")
rm -rf "$prefix"
mkdir -p "$prefix"
ln -s "$bin" "$prefix/node"
# npm's cache and logs below PREFIX, and its settings those of the build,
# not HOME's.
export npm_config_cache="$prefix/cache" \
    npm_config_userconfig="$PWD/packaging/npmrc"
install() {
	PATH=$prefix/node:$PATH \
	    npm install -g --engine-strict --prefix "$prefix" "$tgz"
}
echo "npm $(PATH=$prefix/node:$PATH npm --version), node $("$bin/node" --version)"
if [ "$use" = tested ]; then
	install
	[ -x "$prefix/bin/moyenne" ] ||
	    { echo "npm made no $prefix/bin/moyenne" >&2; exit 1; }
	exit
fi
if install >"$prefix/said" 2>&1; then
	echo "npm installs $tgz under Node.js $node" >&2
	exit 1
fi
cat "$prefix/said"
grep -q EBADENGINE "$prefix/said" ||
    { echo "npm refused $tgz, but not for its engines" >&2; exit 1; }
[ ! -e "$prefix/bin/moyenne" ]
