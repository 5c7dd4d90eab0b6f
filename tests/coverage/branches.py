#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The branch coverage of src/, held to its exceptions.

    branches.py reset BUILD
    branches.py check BUILD --source DIR --build NAME --exceptions FILE
        [--gcovr GCOVR] [--gcov GCOV]
    branches.py judge GCOVR_JSON --source DIR --build NAME --exceptions FILE

reset removes the counts (.gcda) below BUILD.  check has gcovr read them,
for src/ only, and judges them as judge does gcovr's JSON: every branch
that no test took must be named in the exceptions file, and every line
there of this build must name a branch that none took.  A line of the
exceptions file, its fields separated by tabs:

    BUILD  FILE  LINE'S TEXT  BRANCH  WHY

BUILD is x87, emulated or both (x87,emulated); the text is the line's,
blanks collapsed; BRANCH is "branch N", N the branch's place among those
that gcovr gives the line (gcov's, but its calls and the branches that
gcovr leaves out), from 0.
"""

import argparse
import json
import os
import subprocess
import sys


def text_of(line):
	return ' '.join(line.split())


def read_exceptions(path, build):
	"""The exceptions of this build: (file, text, branch) -> line number."""
	named = {}
	wrong = []
	with open(path, encoding='utf-8') as f:
		for number, line in enumerate(f, 1):
			line = line.rstrip('\n')
			if not line.strip() or line.startswith('#'):
				continue
			fields = line.split('\t')
			if len(fields) != 5 or not fields[4].strip() or \
			    not fields[3].startswith('branch ') or \
			    not fields[3][7:].isdigit() or \
			    not set(fields[0].split(',')) <= {'x87', 'emulated'}:
				wrong.append('%s:%d: not BUILD, FILE, TEXT, '
				    '"branch N" and WHY, separated by tabs' %
				    (path, number))
				continue
			if build not in fields[0].split(','):
				continue
			key = (fields[1], text_of(fields[2]), int(fields[3][7:]))
			named[key] = number
	return named, wrong


def judge(report, source, build, exceptions):
	"""The complaints, one a line: none when the coverage holds."""
	named, complaints = read_exceptions(exceptions, build)
	if not report['files']:
		complaints.append('no counts of src/: the tests that reach the '
		    'program have not run since coverage.reset')
	# (file, text, branch) -> [taken on each line of that text]
	seen = {}
	untaken = []
	for f in report['files']:
		name = f['file']
		with open(os.path.join(source, name), encoding='utf-8') as s:
			lines = s.read().split('\n')
		for line in f['lines']:
			text = text_of(lines[line['line_number'] - 1])
			for i, branch in enumerate(line['branches']):
				key = (name, text, i)
				taken = branch['count'] > 0
				seen.setdefault(key, []).append(taken)
				if not taken:
					untaken.append((name, line['line_number'],
					    text, i))
	for name, number, text, i in untaken:
		if (name, text, i) not in named:
			complaints.append('%s:%d: branch %d taken by no test, '
			    'and not named in %s: %s' % (name, number, i,
			    os.path.basename(exceptions), text))
	for key, number in sorted(named.items(), key=lambda k: k[1]):
		name, text, i = key
		if key not in seen:
			complaints.append('%s:%d: %s has no line "%s" with a '
			    'branch %d in this build' % (exceptions, number,
			    name, text, i))
		elif all(seen[key]):
			complaints.append('%s:%d: %s, "%s", branch %d is taken '
			    'after all' % (exceptions, number, name, text, i))
	return complaints


def main():
	parser = argparse.ArgumentParser()
	parser.add_argument('action', choices=['reset', 'check', 'judge'])
	parser.add_argument('path')
	parser.add_argument('--source')
	parser.add_argument('--build')
	parser.add_argument('--exceptions')
	parser.add_argument('--gcovr', default='gcovr')
	parser.add_argument('--gcov', default='gcov')
	args = parser.parse_args()
	if args.action == 'reset':
		for top, _, files in os.walk(args.path):
			for f in files:
				if f.endswith('.gcda'):
					os.remove(os.path.join(top, f))
		return 0
	if args.action == 'judge':
		with open(args.path, encoding='utf-8') as f:
			report = json.load(f)
	else:
		# Left out: the edges to the landing pads that g++ gives each
		# call that may throw (the program throws nothing of its own;
		# its one catch is counted), and the branches of lines with no
		# code (the brace that ends that catch).
		out = os.path.join(args.path, 'coverage.json')
		src = os.path.join(args.source, 'src', '')
		subprocess.run([args.gcovr, '--root', args.source,
		    '--filter', src, '--gcov-executable', args.gcov,
		    '--exclude-throw-branches',
		    '--exclude-unreachable-branches',
		    '-j', '4', '--json-pretty', '--json', out, args.path],
		    check=True)
		with open(out, encoding='utf-8') as f:
			report = json.load(f)
	complaints = judge(report, args.source, args.build, args.exceptions)
	for c in complaints:
		print(c)
	return 1 if complaints else 0


if __name__ == '__main__':
	sys.exit(main())
