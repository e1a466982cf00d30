#!/bin/sh
# Exit 0 when this machine can run 32-bit Windows programs under Wine. Some
# kernels are built without 32-bit user code; there the tests run the 64-bit
# twin of the same sources instead.
/usr/lib/wine/wine --version >/dev/null 2>&1
