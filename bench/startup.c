// SPDX-License-Identifier: MIT
/*
 * startup runs input programs: startup RUNS INPUT PROGRAM...
 *
 * A PROGRAM may hold arguments after its name, separated by spaces
 * ("node moyenne.cjs").  Runs each program RUNS times, taking turns so
 * that the machine's noise falls on all of them alike, with INPUT as
 * standard input and standard output to /dev/null, and prints the median
 * wall time of each in microseconds, one line per program.
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static int
cmp(const void *a, const void *b)
{
	double x = *(const double *)a, y = *(const double *)b;
	return (x > y) - (x < y);
}

int
main(int argc, char **argv)
{
	if (argc < 4) {
		fprintf(stderr, "usage: startup RUNS INPUT PROGRAM...\n");
		return 2;
	}
	int runs = atoi(argv[1]), n = argc - 3;
	double *t = malloc(sizeof *t * runs * n);
	char **words[argc];
	for (int p = 0; p < n; p++) {
		char **w = words[p] = calloc(strlen(argv[3 + p]) + 2, sizeof *w);
		for (char *s = strtok(argv[3 + p], " "); s; s = strtok(NULL, " "))
			*w++ = s;
	}

	for (int r = 0; r < runs; r++)
		for (int p = 0; p < n; p++) {
			posix_spawn_file_actions_t fa;
			posix_spawn_file_actions_init(&fa);
			posix_spawn_file_actions_addopen(&fa, 0, argv[2], O_RDONLY, 0);
			posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
			char **args = words[p];
			struct timespec a, b;
			pid_t pid;
			int status;
			clock_gettime(CLOCK_MONOTONIC, &a);
			if (posix_spawnp(&pid, args[0], &fa, NULL, args, environ) != 0 ||
			    waitpid(pid, &status, 0) != pid || status != 0) {
				fprintf(stderr, "startup: %s failed\n", args[0]);
				return 1;
			}
			clock_gettime(CLOCK_MONOTONIC, &b);
			posix_spawn_file_actions_destroy(&fa);
			t[p * runs + r] = (b.tv_sec - a.tv_sec) * 1e6 +
			    (b.tv_nsec - a.tv_nsec) / 1e3;
		}
	for (int p = 0; p < n; p++) {
		qsort(t + p * runs, runs, sizeof *t, cmp);
		printf("%.0f\n", t[p * runs + runs / 2]);
	}
	return 0;
}
