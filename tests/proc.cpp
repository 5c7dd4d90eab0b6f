// SPDX-License-Identifier: MIT
#include "proc.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

/* The fields of /proc/PID/stat, or of a thread's, after the name; none
 * once the process is gone, which a read then tells (ESRCH). */
static std::vector<std::string>
stat_fields(const std::string &path)
{
	std::string text;
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd >= 0) {
		char buf[1024];
		// A read that fails, as for a process that ends after the open, stops the loop just as the
		// end of the file does, and leaves text empty or short.
		for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
			text.append(buf, n);
		close(fd);
	}
	std::vector<std::string> fields;
	// The name may itself hold spaces and parentheses, so the split is at the last one: "7 (a) b)
	// S 1 7" gives S, 1, 7, with the state at index 0.
	std::size_t name_end = text.rfind(')');
	if (name_end == std::string::npos)
		return fields;
	std::istringstream rest(text.substr(name_end + 1));
	for (std::string f; rest >> f;)
		fields.push_back(f);
	return fields;
}

static std::vector<std::string>
process_fields(pid_t pid)
{
	return stat_fields("/proc/" + std::to_string(pid) + "/stat");
}

bool
ended(pid_t pid)
{
	std::vector<std::string> f = process_fields(pid);
	return f.empty() || f[0] == "Z" || f[0] == "X";
}

bool
group_asleep(pid_t group)
{
	// any keeps a group with no thread found from passing as asleep.
	bool asleep = true, any = false;
	DIR *all = opendir("/proc");
	if (all == nullptr)
		return false;
	while (dirent *p = readdir(all)) {
		if (p->d_name[0] < '0' || p->d_name[0] > '9')
			continue;
		std::string proc = std::string("/proc/") + p->d_name;
		// A process that ends after readdir named it yields no fields and is skipped.
		std::vector<std::string> f = stat_fields(proc + "/stat");
		/* state, parent, group */
		if (f.size() < 3 || std::stol(f[2]) != group || f[0] == "Z")
			continue;
		DIR *tasks = opendir((proc + "/task").c_str());
		if (tasks == nullptr)
			continue;
		while (dirent *t = readdir(tasks)) {
			if (t->d_name[0] == '.')
				continue;
			f = stat_fields(proc + "/task/" + t->d_name + "/stat");
			// Only state S counts: a running or stopped thread, or one gone since it was listed,
			// makes the answer false.
			asleep &= !f.empty() && f[0] == "S";
			any = true;
		}
		closedir(tasks);
	}
	closedir(all);
	return asleep && any;
}

double
cpu_time(pid_t pid)
{
	/* utime and stime, fields 14 and 15, in clock ticks */
	std::vector<std::string> f = process_fields(pid);
	if (f.size() < 13)
		return 0;
	// Index 0 is field 3, so field 14 is at 11. At 100 ticks a second, 150 and 50 ticks give 2.0.
	return (std::stod(f[11]) + std::stod(f[12])) / sysconf(_SC_CLK_TCK);
}

long long
bytes_written(pid_t pid)
{
	std::string text;
	int fd = open(("/proc/" + std::to_string(pid) + "/io").c_str(),
	    O_RDONLY | O_CLOEXEC);
	if (fd >= 0) {
		char buf[512];
		for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
			text.append(buf, n);
		close(fd);
	}
	std::size_t at = text.find("wchar: ");
	// The 7 skips "wchar: ", and stoll stops at the line's end.
	return at == std::string::npos ? 0 : std::stoll(text.substr(at + 7));
}

long long
wakeups(pid_t pid)
{
	std::string text;
	int fd = open(("/proc/" + std::to_string(pid) + "/status").c_str(),
	    O_RDONLY | O_CLOEXEC);
	if (fd >= 0) {
		char buf[4096];
		for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
			text.append(buf, n);
		close(fd);
	}
	// The newline ties the match to a line's start, since "nonvoluntary_ctxt_switches:" holds the
	// same words.
	const std::string field = "\nvoluntary_ctxt_switches:";
	std::size_t at = text.find(field);
	return at == std::string::npos ? 0 :
	    std::stoll(text.substr(at + field.size()));
}
