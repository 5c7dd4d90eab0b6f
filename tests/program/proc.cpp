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
		for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
			text.append(buf, n);
		close(fd);
	}
	std::vector<std::string> fields;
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

/* Calls each(proc) for each live process of the group, proc its folder
 * in /proc. */
template <class Each>
static void
for_group(pid_t group, Each each)
{
	DIR *all = opendir("/proc");
	if (all == nullptr)
		return;
	while (dirent *p = readdir(all)) {
		if (p->d_name[0] < '0' || p->d_name[0] > '9')
			continue;
		std::string proc = std::string("/proc/") + p->d_name;
		std::vector<std::string> f = stat_fields(proc + "/stat");
		/* state, parent, group */
		if (f.size() < 3 || std::stol(f[2]) != group || f[0] == "Z")
			continue;
		each(proc);
	}
	closedir(all);
}

/* Calls each(task) for each thread of the process in proc. */
template <class Each>
static void
for_threads(const std::string &proc, Each each)
{
	DIR *tasks = opendir((proc + "/task").c_str());
	if (tasks == nullptr)
		return;
	while (dirent *t = readdir(tasks))
		if (t->d_name[0] != '.')
			each(proc + "/task/" + t->d_name);
	closedir(tasks);
}

bool
group_asleep(pid_t group)
{
	bool asleep = true, any = false;
	for_group(group, [&](const std::string &proc) {
		for_threads(proc, [&](const std::string &task) {
			std::vector<std::string> f = stat_fields(task + "/stat");
			asleep &= !f.empty() && f[0] == "S";
			any = true;
		});
	});
	return asleep && any;
}

double
group_cpu_time(pid_t group)
{
	/* utime and stime, fields 14 and 15, in clock ticks */
	double ticks = 0;
	for_group(group, [&](const std::string &proc) {
		std::vector<std::string> f = stat_fields(proc + "/stat");
		if (f.size() >= 13)
			ticks += std::stod(f[11]) + std::stod(f[12]);
	});
	return ticks / sysconf(_SC_CLK_TCK);
}

/* The number on the line "name:" of a status file, 0 when there is
 * none. */
static long
status_field(const std::string &path, const std::string &name)
{
	std::string text;
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd >= 0) {
		char buf[4096];
		for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
			text.append(buf, n);
		close(fd);
	}
	std::istringstream lines(text);
	for (std::string line; std::getline(lines, line);)
		if (line.compare(0, name.size() + 1, name + ":") == 0)
			return std::stol(line.substr(name.size() + 1));
	return 0;
}

long
group_switches(pid_t group)
{
	long switches = 0;
	for_group(group, [&](const std::string &proc) {
		for_threads(proc, [&](const std::string &task) {
			switches += status_field(task + "/status",
			    "voluntary_ctxt_switches") +
			    status_field(task + "/status",
			    "nonvoluntary_ctxt_switches");
		});
	});
	return switches;
}

long
group_peak_kib(pid_t group)
{
	long peak = 0;
	for_group(group, [&](const std::string &proc) {
		long kib = status_field(proc + "/status", "VmHWM");
		peak = kib > peak ? kib : peak;
	});
	return peak;
}

long
mapped_bytes(pid_t pid)
{
	/* given in kB */
	return status_field("/proc/" + std::to_string(pid) + "/status",
	    "VmSize") * 1024;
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
	return at == std::string::npos ? 0 : std::stoll(text.substr(at + 7));
}
