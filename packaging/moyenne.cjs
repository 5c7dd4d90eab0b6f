#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Runs moyenne.wasm, which lies beside this file, under Node.js's WASI
// (or the module of this file's own name: exact_check.cjs runs
// exact_check.wasm):
//
//     node moyenne.cjs
//
// with standard input, output and error as they are, and the module's exit
// status as Node's.  No flag is needed, so that it runs the same way where
// a #! line means nothing; the #! line is the one that npm's `moyenne`
// command runs it by.  Node follows that command's link, so that
// __filename is this file's own name.
'use strict';

// Node warns on standard error that WASI is experimental; the program's
// standard error is its own.  The warning is printed by this listener.
process.removeAllListeners('warning');

// SIGUSR1 would start Node's debugger on a local port.  A listener put on
// and taken off again leaves the signal its default action, which ends
// the process as it ends a native program.
const none = () => {};
process.on('SIGUSR1', none);
process.removeListener('SIGUSR1', none);

const fs = require('node:fs');
const path = require('node:path');
const { WASI } = require('node:wasi');

// process.stdin and process.stdout are never touched: Node would make
// their descriptors non-blocking, for whoever shares them too.
const name = path.basename(__filename, '.cjs');
const file = path.join(__dirname, name + '.wasm');
const wasi = new WASI({
	version: 'preview1',
	args: [name, ...process.argv.slice(2)],
	returnOnExit: true,
});
const instance = new WebAssembly.Instance(
	new WebAssembly.Module(fs.readFileSync(file)),
	{ wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
