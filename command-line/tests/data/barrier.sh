#!/bin/sh
# Password command that meets its siblings: creates DIR/NAME, waits (at most 10 s) until DIR holds COUNT entries,
# then prints a password. Run one after another instead of side by side, the first one fails.
dir=$1 name=$2 count=$3
: > "$dir/$name"
i=0
while [ "$i" -lt 200 ]; do
  if [ "$(ls "$dir" | wc -l)" -ge "$count" ]; then
    echo pw
    exit 0
  fi
  sleep 0.05
  i=$((i + 1))
done
exit 1
