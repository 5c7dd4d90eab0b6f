#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Runs a WASI module under Node.js as packaging/moyenne.cjs does, with the
// one variable of the environment that the fault seam reads passed to it:
//
//     MOYENNE_FAULT=read:1:EIO node seam.cjs moyenne_seam.wasm
//
// The shipped launcher gives its module no environment at all.
'use strict';

process.removeAllListeners('warning');

const fs = require('node:fs');
const path = require('node:path');
const { WASI } = require('node:wasi');

const file = process.argv[2];
const env = {};
if (process.env.MOYENNE_FAULT !== undefined)
	env.MOYENNE_FAULT = process.env.MOYENNE_FAULT;
const wasi = new WASI({
	version: 'preview1',
	args: [path.basename(file, '.wasm')],
	env,
	returnOnExit: true,
});
const instance = new WebAssembly.Instance(
	new WebAssembly.Module(fs.readFileSync(file)),
	{ wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
