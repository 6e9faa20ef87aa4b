#!/bin/sh
# Prints a password, then exits with the status given as its first argument.
echo secret
exit "$1"
