#!/bin/sh
# Starts a second process that sleeps for $2 seconds (0 by default); prints "pw" and a line feed, then NUL bytes up
# to a total of $1 bytes; then waits for the sleeper.
sleep "${2:-0}" &
printf 'pw\n'
head -c "$(($1 - 3))" /dev/zero
wait
