#!/bin/sh
# Writes its process id to the file named by its first argument, then sleeps far longer than any test waits.
echo $$ > "$1"
exec sleep 30
