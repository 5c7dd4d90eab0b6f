// SPDX-License-Identifier: MIT
/*
 * Where a row of a table of cases is written, for its failure to name:
 * the rows are values, which know nothing of their place, so the source
 * is read for the first row written {"NAME", after the line that starts
 * the table.
 */
#ifndef MOYENNE_TABLE_ROW_HPP
#define MOYENNE_TABLE_ROW_HPP

#include <gtest/gtest.h>

#include <fstream>
#include <string>

/* The row's line in FILE, or 0 where FILE has no such row. */
inline int
row_line(const char *file, const std::string &table, const std::string &name)
{
	std::ifstream in(file);
	std::string line;
	bool in_table = false;
	for (int n = 1; std::getline(in, line); ++n) {
		if (line.find(table + "[] = {") != std::string::npos)
			in_table = true;
		else if (in_table &&
		    line.find("{\"" + name + "\",") != std::string::npos)
			return n;
	}
	return 0;
}

/* A failure's trace: the row's file and line, or the test's own where the
 * case was made rather than written. */
class RowTrace {
public:
	RowTrace(const char *file, int test_line, const std::string &table,
	    const std::string &name)
	    : line_(row_line(file, table, name)),
	      trace_(file, line_ != 0 ? line_ : test_line,
		  line_ != 0 ? name : name + ", a case made, not a row of " + table)
	{
	}

private:
	int line_;
	testing::ScopedTrace trace_;
};

/* In a TEST_P whose parameter has a name and is a row of TABLE, written
 * in the file of the test. */
#define TRACE_ROW(table) \
	const RowTrace row_trace(__FILE__, __LINE__, table, GetParam().name)

#endif
