#!/bin/sh
# Prints win32 when this machine's Wine can run 32-bit Windows programs, else
# win64. Some virtual machines run no 32-bit x86 code at all (the kernel
# refuses 32-bit executables), and then the 32-bit Wine cannot start.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo win32; else echo win64; fi
