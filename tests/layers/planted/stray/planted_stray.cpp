// A planted fault for the layer check's own test: sources in a folder the layer table does not name.
