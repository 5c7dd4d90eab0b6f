// SPDX-License-Identifier: MIT
/*
 * What /proc tells of the child's processes: whether they are asleep, the
 * CPU time that they use, and what they write.
 */
#ifndef MOYENNE_PROC_HPP
#define MOYENNE_PROC_HPP

#include <sys/types.h>

/* The process is gone, or a zombie. */
bool ended(pid_t pid);

/* Whether every thread of every live process in the group is asleep,
 * and there is one. */
bool group_asleep(pid_t group);

/* The CPU time that the process has used, in seconds. */
double cpu_time(pid_t pid);

/* The times that the process has gone to sleep (voluntary context
 * switches); 0 when gone. */
long long wakeups(pid_t pid);

/* The bytes that the process has written, to any file; 0 when gone. */
long long bytes_written(pid_t pid);

#endif
