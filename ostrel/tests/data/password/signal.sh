#!/bin/sh
# Prints a password, then ends itself with a signal.
echo secret
kill -KILL $$
