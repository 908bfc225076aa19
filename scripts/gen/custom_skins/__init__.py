"""One module per kind of editor control; each defines pictures() yielding (name, RGBA array)."""
