// Compiles the tests' shared precompiled header (GoogleTest and the standard
// headers most tests include), which every test executable reuses.
