#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Runs the launcher that ships, packaging/moyenne.cjs as built beside its
// module (named by MOYENNE_INJECT_LAUNCHER), with the module's WASI
// imports wrapped, so that a chosen call fails:
//
//     MOYENNE_INJECT=fd_read:io:2,fd_write:again:1 node wasi-inject.cjs
//
// makes the second call of fd_read return io and the first of fd_write
// again, each without calling Node's import.  Every call is counted, and
// with MOYENNE_INJECT_LOG named, that file is given a line `imports` and
// the names of the WASI imports of the module (the launcher's own
// .wasm), then a line a call: the import, its call's number, and the
// errno returned (injected ones marked), so that a test sees what the
// module imports and calls, and that its fault was met.
'use strict';

const fs = require('node:fs');
const wasi = require('node:wasi');

// The errnos of WASI preview 1, in the order of their values.
const errnos = ('success 2big acces addrinuse addrnotavail afnosupport ' +
	'again already badf badmsg busy canceled child connaborted ' +
	'connrefused connreset deadlk destaddrreq dom dquot exist fault fbig ' +
	'hostunreach idrm ilseq inprogress intr inval io isconn isdir loop ' +
	'mfile mlink msgsize multihop nametoolong netdown netreset netunreach ' +
	'nfile nobufs nodev noent noexec nolck nolink nomem nomsg noprotoopt ' +
	'nospc nosys notconn notdir notempty notrecoverable notsock notsup ' +
	'notty nxio overflow ownerdead perm pipe proto protonosupport ' +
	'prototype range rofs spipe srch stale timedout txtbsy xdev ' +
	'notcapable').split(' ');

// A typo must not pass for a fault that the module survived.
function fail(message) {
	process.stderr.write(`wasi-inject: ${message}\n`);
	process.exit(70);
}

const faults = new Map();	// "import:call" -> errno
for (const item of (process.env.MOYENNE_INJECT || '').split(',')) {
	if (item === '')
		continue;
	const [name, errno, call] = item.split(':');
	const value = errnos.indexOf(errno);
	if (value <= 0 || !/^[1-9][0-9]*$/.test(call || ''))
		fail(`not import:errno:call: ${item}`);
	faults.set(`${name}:${call}`, value);
}
const log = process.env.MOYENNE_INJECT_LOG;
const launcher = process.env.MOYENNE_INJECT_LAUNCHER;
if (!launcher)
	fail('MOYENNE_INJECT_LAUNCHER names no launcher');

if (log) {
	const module = new WebAssembly.Module(
	    fs.readFileSync(launcher.replace(/\.cjs$/, '.wasm')));
	const names = WebAssembly.Module.imports(module)
	    .filter((i) => i.module === 'wasi_snapshot_preview1')
	    .map((i) => i.name);
	fs.writeFileSync(log, `imports ${names.join(' ')}\n`);
}

// The launcher takes WASI from node:wasi when it loads: it gets this one.
const Real = wasi.WASI;
wasi.WASI = class extends Real {
	constructor(options) {
		super(options);
		const real = this.wasiImport;
		const counts = new Map();
		const wrapped = {};
		for (const name of Object.keys(real)) {
			wrapped[name] = (...args) => {
				const call = (counts.get(name) || 0) + 1;
				counts.set(name, call);
				const injected = faults.get(`${name}:${call}`);
				// proc_exit does not return: its line goes first.
				if (log && name === 'proc_exit')
					fs.appendFileSync(log, `${name} ${call} -\n`);
				const result = injected === undefined ?
				    real[name](...args) : injected;
				if (log && name !== 'proc_exit')
					fs.appendFileSync(log, `${name} ${call} ` +
					    `${errnos[result] ?? result}` +
					    `${injected === undefined ? '' : ' injected'}\n`);
				return result;
			};
		}
		for (const key of faults.keys())
			if (!(key.split(':')[0] in real))
				fail(`no such import: ${key}`);
		this.wasiImport = wrapped;
	}
};

require(launcher);
