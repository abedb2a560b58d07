# About window tests.
