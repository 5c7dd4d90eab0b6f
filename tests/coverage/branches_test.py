#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""branches.py's judgement, on a report of one line of one file: what
coverage.branches says of each, a case a line (none: it passes)."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import branches  # noqa: E402

NAMED = 'x87\tsrc/a.hpp\tif (x)\tbranch 1\tno input makes x false'
CASES = [
	# name                        counts   exceptions' row          says
	('TakenBranchesPass',         [3, 1],  None,                    None),
	('UntakenUnnamedFails',       [3, 0],  None,                    'branch 1 taken by no test'),
	('UntakenNamedPasses',        [3, 0],  NAMED,                   None),
	('NamedTakenAfterAllFails',   [3, 1],  NAMED,                   'taken after all'),
	('NamedLineGoneFails',        [3, 1],  NAMED.replace('(x)', '(y)'), 'has no line'),
	('NamedBranchGoneFails',      [3],     NAMED,                   'has no line'),
	('BlanksOfTheLineIgnored',    [3, 0],  NAMED.replace('(x)', ' (x) '), None),
	('OtherBuildsRowIgnored',     [3, 0],  NAMED.replace('x87', 'emulated'), 'branch 1 taken by no test'),
	('RowOfBothBuildsCounts',     [3, 0],  NAMED.replace('x87', 'x87,emulated'), None),
	('RowWithoutWhyFails',        [3, 1],  NAMED.rsplit('\t', 1)[0] + '\t', 'not BUILD'),
	('NoCountsFail',              None,    None,                    'no counts'),
]


def judged(counts, row):
	with tempfile.TemporaryDirectory() as top:
		os.mkdir(os.path.join(top, 'src'))
		with open(os.path.join(top, 'src', 'a.hpp'), 'w') as f:
			f.write('int\n\tif (x)\n\t\treturn 1;\n')
		exceptions = os.path.join(top, 'coverage.exceptions')
		with open(exceptions, 'w') as f:
			f.write('# a comment\n' + (row + '\n' if row else ''))
		files = []
		if counts is not None:
			files = [{'file': 'src/a.hpp', 'lines': [
			    {'line_number': 2, 'count': 3, 'branches': [
				{'count': n, 'fallthrough': i == 0,
				    'throw': False}
				for i, n in enumerate(counts)]}]}]
		return branches.judge({'files': files}, top, 'x87', exceptions)


def main():
	failed = 0
	for name, counts, row, says in CASES:
		complaints = judged(counts, row)
		if says is None:
			ok = not complaints
		else:
			ok = len(complaints) == 1 and says in complaints[0]
		if not ok:
			failed += 1
			print('%s: wanted %s, got %s' % (name,
			    repr(says) if says else 'no complaint', complaints))
	print('%d of %d cases as wanted' % (len(CASES) - failed, len(CASES)))
	return 1 if failed else 0


if __name__ == '__main__':
	sys.exit(main())
