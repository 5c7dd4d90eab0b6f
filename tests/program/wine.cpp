// SPDX-License-Identifier: MIT
#include "wine.hpp"

#include <cctype>
#include <cstring>

// Looks only at the line's start, for four hex digits and then a kind with both colons:
// "0550:err:ole" matches, "055:err:ole" does not.
static bool
wine_s(const std::string &line)
{
	if (line.size() < 5)
		return false;
	for (int i = 0; i < 4; i++)
		if (!std::isxdigit(static_cast<unsigned char>(line[i])))
			return false;
	for (const char *kind : {":err:", ":warn:", ":fixme:"})
		if (line.compare(4, std::strlen(kind), kind) == 0)
			return true;
	return false;
}

std::string
without_wine_s(const std::string &err)
{
	std::string kept;
	for (std::size_t at = 0; at < err.size();) {
		std::size_t end = err.find('\n', at);
		// The newline stays with its line, so kept text is unchanged; an unfinished last line runs
		// to the end.
		end = end == std::string::npos ? err.size() : end + 1;
		std::string line = err.substr(at, end - at);
		if (!wine_s(line))
			kept += line;
		at = end;
	}
	return kept;
}
