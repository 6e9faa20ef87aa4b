#!/bin/sh
# Starts a second process that writes to standard error without end, and waits for it.
(while :; do echo noise >&2; done) &
wait
