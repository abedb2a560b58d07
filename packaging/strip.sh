#!/bin/sh
# The strip of the packaged programs: as Debian's dh_strip does, also drops
# the compiler's .comment and .note sections, which only take room.
exec strip --remove-section=.comment --remove-section=.note "$@"
