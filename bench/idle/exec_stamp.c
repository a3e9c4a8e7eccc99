/* Notes the time and becomes the program to measure: writes CLOCK_MONOTONIC
 * in nanoseconds to FILE, then execs PROGRAM with its arguments, so that a
 * start is timed from its exec (the present probe notes its first frame on
 * the same clock).
 *
 * usage: exec_stamp FILE PROGRAM [ARGUMENT ...] */
#define _GNU_SOURCE
#include <stdio.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: exec_stamp FILE PROGRAM [ARGUMENT ...]\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "w");
    if (!out) return 2;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    fprintf(out, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    fclose(out);
    execvp(argv[2], argv + 2);
    perror("exec_stamp");
    return 127;
}
