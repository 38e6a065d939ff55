"""The pieces of dos/test.py."""
