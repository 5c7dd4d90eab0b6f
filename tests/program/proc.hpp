// SPDX-License-Identifier: MIT
/*
 * What /proc tells of the child's processes: whether they are asleep, the
 * CPU time that they use, how often they wake, their memory, and what
 * they write.  Under
 * Wine a Windows program is a process of its own beside the one started,
 * in its group.
 */
#ifndef MOYENNE_PROC_HPP
#define MOYENNE_PROC_HPP

#include <sys/types.h>

/* The process is gone, or a zombie. */
bool ended(pid_t pid);

/* Whether every thread of every live process in the group is asleep,
 * and there is one. */
bool group_asleep(pid_t group);

/* The CPU time that the live processes of the group have used, in
 * seconds. */
double group_cpu_time(pid_t group);

/* How often the threads of the group's live processes have stopped
 * running: the times they slept and the times they were preempted. */
long group_switches(pid_t group);

/* The largest peak resident set among the group's live processes, in
 * KiB. */
long group_peak_kib(pid_t group);

/* The size of the process's address space, in bytes; 0 when it is gone. */
long mapped_bytes(pid_t pid);

/* The bytes that the process has written, to any file; 0 when gone. */
long long bytes_written(pid_t pid);

#endif
