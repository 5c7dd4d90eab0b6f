// SPDX-License-Identifier: MIT
/* fuzz_seeds DIR: writes the inputs of the table into DIR, one file each,
 * as the fuzzer's first inputs. */

#include "mean_table.hpp"

#include <fstream>
#include <iostream>
#include <string>

int
main(int argc, char **argv)
{
	if (argc != 2) {
		std::cerr << "usage: fuzz_seeds DIR\n";
		return 2;
	}
	for (const Case &c : mean_table) {
		std::ofstream out(std::string(argv[1]) + "/" + c.name,
		    std::ios::binary);
		if (!(out << c.input) || !out.flush()) {
			std::cerr << "fuzz_seeds: cannot write " << c.name << "\n";
			return 1;
		}
	}
	return 0;
}
