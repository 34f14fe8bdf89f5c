"""Runs the page test modules named on the command line in one process, so
that they share its browser (browser.shared):

  run_pages.py browser_test gl_context_test
"""
import os
import sys
import unittest

# The source tree stays as it was checked out: no __pycache__ beside the modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(f'usage: {sys.argv[0]} MODULE...')
    unittest.main(module=None, verbosity=2)
