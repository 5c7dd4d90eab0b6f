// SPDX-License-Identifier: MIT
/*
 * A row of the program table (mean_table.hpp) by its name: the inputs and
 * lines that the fault tests expect are its own.
 */
#ifndef MOYENNE_MEAN_ROW_HPP
#define MOYENNE_MEAN_ROW_HPP

#include "mean_table.hpp"

#include <cstring>
#include <stdexcept>
#include <string>

inline const Case &
mean_row(const char *name)
{
	for (const Case &c : mean_table)
		if (std::strcmp(c.name, name) == 0)
			return c;
	throw std::logic_error(std::string("no row ") + name +
	    " in the program table");
}

#endif
