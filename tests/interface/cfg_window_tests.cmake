# Configuration window tests.
